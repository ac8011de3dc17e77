// Ground skins: the shop's selection reaches every enabled piece at once, and a piece
// enabled later shows the stored one; terrain and mesh-plane pieces alike.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/prefs.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
#include "game/core/game_data.h"
#include "game/gameplay/tracks/track_skin_behaviour.h"
#include "game/gameplay/tracks/track_skin_behaviour_plane.h"
#include "game/screens/skin_button_behaviour.h"
#include "tracks_fixture.h"

namespace {

// Builds ground pieces from JSON, changes the selected skin, and compares the texture each piece's
// own material holds with the expected one. A piece takes its skin from the index stored in
// GameData when it is built or enabled, and from the raised event while it stays enabled, so the
// tests vary the order of storing, loading and raising. Both builders splice in this dictionary,
// where keys and values pair by position: index 2 gives Skin2.png.
const char* kSkins = R"({"keyData": [1, 2, 3], "valueData": ["Textures/Skins/Skin1.png",
    "Textures/Skins/Skin2.png", "Textures/Skins/Skin3.png"]})";

// The name goes into the JSON unescaped, so it must hold no quote or backslash. Pieces are 40
// long, which is why callers step z by 40 to lay them end to end.
std::string TerrainPiece(const std::string& name, float z) {
    return R"({"name": ")" + name +
           R"(", "tag": "Snow", "layer": "Ground", "transform": {"position": [0, 0, )" + std::to_string(z) +
           R"(]}, "components": [
        {"type": "Terrain", "size": [16, 1, 40], "resolution": 9, "material": "Materials/SnowGround"},
        {"type": "SetTerrainMaterial"},
        {"type": "TrackSkinBehaviour", "_skinDictionary": )" +
           kSkins + "}]}";
}

std::string PlanePiece(const std::string& name, float z) {
    return R"({"name": ")" + name +
           R"(", "tag": "Snow", "layer": "Ground", "transform": {"position": [0, 0, )" + std::to_string(z) +
           R"(]}, "components": [
        {"type": "MeshInstance", "mesh": "plane", "material": "Materials/SnowGround", "size": [16, 1, 40]},
        {"type": "SetPlaneMaterial"},
        {"type": "TrackSkinBehaviourPlane", "_skinDictionary": )" +
           kSkins + "}]}";
}

// The tests compare shared pointers, not pixels, so they rely on Load handing out the same texture
// object for the same path.
std::shared_ptr<engine::Texture> Skin(int index) {
    return engine::Texture::Load("Textures/Skins/Skin" + std::to_string(index) + ".png");
}

class TrackSkinTest : public TracksFixture {
protected:
    // Prefs are wiped before and after each test, so that an index stored by one cannot decide
    // what pieces show in the next.
    void SetUp() override {
        TracksFixture::SetUp();
        engine::Prefs::EraseAll();
    }
    void TearDown() override {
        engine::Prefs::EraseAll();
        TracksFixture::TearDown();
    }
    // What the shop does on a tap: store the index, then announce it.
    static void Select(int index) {
        // Storing comes first because a disabled piece misses the event and has only the stored
        // index to go by later.
        GameData::SetSelectedShopItemIndex(index);
        SkinButtonBehaviour::SkinButtonSelected.Raise(index);
    }
    static std::shared_ptr<engine::Texture> Shown(const engine::SceneObject& piece) {
        // Asking for the base type lets one helper serve both mesh planes and terrains.
        const auto* ground = piece.Get<engine::Renderable>();
        return ground->GetMaterial()->GetTexture("_GroundTex");
    }
};

TEST_F(TrackSkinTest, PiecesShowTheStoredSkinWhenBuiltAndFollowEverySelection) {
    // No event is raised before the first check, so skin 3 can only come from the stored index.
    GameData::SetSelectedShopItemIndex(3);
    auto roots = LoadObjects({PlanePiece("A", -20), TerrainPiece("B", -60), PlanePiece("C", -100)});
    for (const engine::SceneObject* piece : roots) EXPECT_EQ(Shown(*piece), Skin(3)) << piece->Name();

    Select(2);
    for (const engine::SceneObject* piece : roots) EXPECT_EQ(Shown(*piece), Skin(2)) << piece->Name();
    // The skin goes on the piece's own material, not on the shared file's.
    EXPECT_NE(engine::Material::Load("Materials/SnowGround")->GetTexture("_GroundTex"), Skin(2));
}

TEST_F(TrackSkinTest, ADisabledPieceIgnoresSelectionsAndShowsTheStoredOneWhenEnabledAgain) {
    struct Case {
        std::string kind;
        bool disableComponentOnly;  // the component itself, or the whole object
    };
    const Case cases[] = {{"plane", false}, {"plane", true}, {"terrain", false}, {"terrain", true}};
    float z = -20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + (c.disableComponentOnly ? ", component disabled" : ", object inactive"));
        // The previous case leaves 2 stored; without this reset the new pieces would start on that
        // skin.
        GameData::SetSelectedShopItemIndex(1);
        z -= 100;
        engine::SceneObject* piece =
            LoadObjects({c.kind == "plane" ? PlanePiece("P", z) : TerrainPiece("P", z)})[0];
        // This piece stays enabled as a control: its change to skin 2 shows that the event really
        // went out.
        engine::SceneObject* other = LoadObjects({PlanePiece("Other", z - 40)})[0];
        // The two component types differ, so one arm is cast to the base to give the conditional a
        // common type.
        engine::Component* skin = c.kind == "plane"
                                      ? static_cast<engine::Component*>(piece->Get<TrackSkinBehaviourPlane>())
                                      : piece->Get<TrackSkinBehaviour>();
        if (c.disableComponentOnly)
            skin->SetEnabled(false);
        else
            piece->SetActive(false);
        Select(2);
        EXPECT_EQ(Shown(*piece), Skin(1));
        EXPECT_EQ(Shown(*other), Skin(2));
        // A second missed selection makes the piece jump from 1 to 3, so it must read the latest
        // stored index.
        Select(3);
        if (c.disableComponentOnly)
            skin->SetEnabled(true);
        else
            piece->SetActive(true);
        EXPECT_EQ(Shown(*piece), Skin(3));
        Select(2);  // and it listens again
        EXPECT_EQ(Shown(*piece), Skin(2));
        // Both pieces go before the next case, and the frame lets their destruction finish.
        world.Destroy(*piece);
        world.Destroy(*other);
        Frames(1);
    }
}

TEST_F(TrackSkinTest, AnIndexTheDictionaryLacksLeavesTheGroundAsItIs) {
    GameData::SetSelectedShopItemIndex(2);
    auto roots = LoadObjects({PlanePiece("A", -20), TerrainPiece("B", -60)});
    // The dictionary has keys 1 to 3, so 0 and 4 test just past each end. Select stores the
    // missing index too, yet skin 2 must stay.
    for (int missing : {0, 4, -1, 99}) {
        Select(missing);
        for (const engine::SceneObject* piece : roots) EXPECT_EQ(Shown(*piece), Skin(2)) << missing;
    }
    // A piece built while the stored index is unknown keeps its material's own texture.
    GameData::SetSelectedShopItemIndex(42);
    engine::SceneObject* late = LoadObjects({PlanePiece("Late", -140)})[0];
    EXPECT_EQ(Shown(*late), engine::Material::Load("Materials/SnowGround")->GetTexture("_GroundTex"));
}

TEST_F(TrackSkinTest, ADestroyedPieceStopsListening) {
    engine::SceneObject* piece = LoadObjects({PlanePiece("A", -20)})[0];
    world.Destroy(*piece);
    Frames(1);
    Select(2);  // would reach a freed component if it still listened
    engine::SceneObject* next = LoadObjects({PlanePiece("B", -20)})[0];
    EXPECT_EQ(Shown(*next), Skin(2));
}

}  // namespace
