#pragma once
// A gameplay world with a real (hidden) GL context, the track components registered,
// and builders for a ball with SnowTracks and for ground pieces, so tests roll a ball
// over real splat maps and read them back.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_target.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/tracks/snow_tracks.h"
#include "game/gameplay/tracks/tracks_module.h"

namespace tracks_test {

// One hidden context for the whole test program, made after the resource root is set.
inline engine::GlContext& RequireGl() {
    static std::unique_ptr<engine::GlContext> context = [] {
        engine::Resources::SetRoot(SNOWROLL_ASSETS);
        engine::Resources::ClearCache();  // touch the cache first so it outlives the context
        engine::GlContext::Options options;
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        return std::make_unique<engine::GlContext>(options);
    }();
    return *context;
}

// The value of one channel of texel (x, y) of a map read back with ReadFloats.
inline float Channel(const std::vector<float>& texels, int width, int x, int y, int channel) {
    return texels[(static_cast<std::size_t>(y) * width + x) * 4 + channel];
}

// Texels whose height channel differs from untouched snow (1).
inline int MarkedTexels(const engine::RenderTarget& map) {
    const std::vector<float> texels = map.ReadFloats();
    int marked = 0;
    for (std::size_t i = 0; i < texels.size(); i += 4) marked += texels[i] != 1.0f;
    return marked;
}

}  // namespace tracks_test

class TracksFixture : public GameplayFixture {
protected:
    static void SetUpTestSuite() {
        tracks_test::RequireGl();
        GameplayFixture::SetUpTestSuite();
        RegisterTracksComponents();
    }

    // A ball of local scale `scale` at `position`, kinematic, with SnowTracks.
    static std::string BallJson(glm::vec3 position, float scale = 1.0f, int maxTrackScale = 10) {
        const std::string s = std::to_string(scale);
        return R"({"name": "Ball", "id": "ball", "layer": "Ball", "transform": {"position": [)" +
               std::to_string(position.x) + "," + std::to_string(position.y) + "," +
               std::to_string(position.z) + R"(], "scale": [)" + s + "," + s + "," + s + R"(]},
          "components": [
            {"type": "RigidBody", "mass": 1, "isKinematic": true, "useGravity": false},
            {"type": "Collider", "shape": "sphere", "radius": 0.5},
            {"type": "SnowTracks", "_maxTrackScale": )" +
               std::to_string(maxTrackScale) + R"(, "SnowBall": "@ball", "DrawShader": "Shaders/SnowDraw",
             "BrushStrength": 2}]})";
    }

    // A 16 × 40 snow plane at z with its trigger, own material and skins 1 and 2.
    static std::string PieceJson(const std::string& name, float z, const std::string& tag = "Snow") {
        return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": "Ground",
          "transform": {"position": [0, 0, )" +
               std::to_string(z) + R"(]},
          "components": [
            {"type": "MeshInstance", "mesh": "plane", "material": "Materials/SnowGround", "size": [16, 1, 40]},
            {"type": "Collider", "shape": "mesh"},
            {"type": "Collider", "shape": "box", "size": [16, 12, 40], "isTrigger": true, "center": [0, 6, 0]},
            {"type": "SetPlaneMaterial"},
            {"type": "TrackSkinBehaviourPlane", "_skinDictionary": {"keyData": [1, 2],
              "valueData": ["Textures/Skins/Skin1.png", "Textures/Skins/Skin2.png"]}}]})";
    }

    std::vector<engine::SceneObject*> LoadObjects(const std::vector<std::string>& objects) {
        std::string text = R"({"objects": [)";
        for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? "," : "") + objects[i];
        text += "]}";
        return engine::SceneLoader::LoadDocument(world, nlohmann::json::parse(text), "test.json");
    }

    void MoveBall(engine::SceneObject& ball, glm::vec3 position) {
        ball.Get<engine::RigidBody>()->Teleport(position, glm::quat(1, 0, 0, 0));
    }
};
