// The shipped levels as a designer leaves them: every snow ground piece carries its own
// material and skin components, every skin of the shop has a ground texture on it, at
// least one piece is a terrain, and the ball carries SnowTracks with the brush shader.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/data/resources.h"

namespace {

using nlohmann::json;

const json* FindComponent(const json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// A level object with its template's root folded in, as the loader builds it.
json Expanded(const json& object) {
    if (!object.contains("template")) return object;
    json root = engine::Resources::LoadJson(object["template"].get<std::string>() + ".json")["objects"][0];
    for (const auto& [key, value] : object.items()) {
        if (key == "template" || key == "overrides") continue;
        // The instance's own children come after the template's, as the loader adds them.
        if (key == "children" && root.contains("children")) {
            for (const json& child : value) root["children"].push_back(child);
            continue;
        }
        root[key] = value;
    }
    return root;
}

void Walk(const json& objects, const std::function<void(const json&)>& visit) {
    for (const json& raw : objects) {
        const json object = Expanded(raw);
        visit(object);
        if (object.contains("children")) Walk(object["children"], visit);
    }
}

std::vector<std::string> LevelNames() {
    std::vector<std::string> names;
    Walk(engine::Resources::LoadJson("Scenes/Main.json")["objects"], [&](const json& o) {
        if (const json* c = FindComponent(o, "GameController"))
            for (const json& n : (*c)["_levels"]) names.push_back(n.get<std::string>());
    });
    return names;
}

std::set<int> ShopSkins() {
    std::set<int> skins;
    Walk(engine::Resources::LoadJson("Templates/UI/SkinPopUp.json")["objects"], [&](const json& o) {
        if (const json* c = FindComponent(o, "SkinButtonBehaviour")) skins.insert(c->value("_index", 1));
    });
    return skins;
}

class TrackLevelFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::Resources::SetRoot(SNOWROLL_ASSETS); }
};

TEST_F(TrackLevelFiles, EverySnowPieceOfEveryLevelPaintsAndWearsEveryShopSkin) {
    const std::set<int> shopSkins = ShopSkins();
    ASSERT_FALSE(shopSkins.empty());
    const std::vector<std::string> levels = LevelNames();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        int pieces = 0, terrains = 0, balls = 0;
        Walk(engine::Resources::LoadJson("Levels/Level_" + level + ".json")["objects"], [&](const json& o) {
            const std::string name = o.value("name", "?");
            if (const json* tracks = FindComponent(o, "SnowTracks")) {
                ++balls;
                EXPECT_EQ(tracks->value("DrawShader", ""), "Shaders/SnowDraw") << name;
                EXPECT_GT(tracks->value("_maxTrackScale", 0), 0) << name;
            }
            const bool terrain = FindComponent(o, "Terrain") != nullptr;
            const bool plane = FindComponent(o, "MeshInstance") != nullptr;
            const bool snowGround = o.value("layer", "") == "Ground" && o.value("tag", "") == "Snow";
            const bool painted =
                FindComponent(o, "SetPlaneMaterial") || FindComponent(o, "SetTerrainMaterial");
            if (!snowGround && !painted) return;
            SCOPED_TRACE(name);
            ++pieces;
            terrains += terrain;
            EXPECT_NE(FindComponent(o, terrain ? "SetTerrainMaterial" : "SetPlaneMaterial"), nullptr);
            const json* skin = FindComponent(o, terrain ? "TrackSkinBehaviour" : "TrackSkinBehaviourPlane");
            ASSERT_NE(skin, nullptr);
            EXPECT_TRUE(terrain || plane);
            const json& keys = (*skin)["_skinDictionary"]["keyData"];
            const json& values = (*skin)["_skinDictionary"]["valueData"];
            ASSERT_EQ(keys.size(), values.size());
            std::set<int> covered;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                covered.insert(keys[i].get<int>());
                EXPECT_TRUE(engine::Resources::Exists(values[i].get<std::string>())) << values[i];
            }
            for (int s : shopSkins) EXPECT_TRUE(covered.contains(s)) << "skin " << s;
            // The piece's own material must be the ground shader's, or it shows no track.
            const json* renderer = FindComponent(o, terrain ? "Terrain" : "MeshInstance");
            ASSERT_NE(renderer, nullptr);
            const json& material =
                engine::Resources::LoadJson((*renderer)["material"].get<std::string>() + ".json");
            EXPECT_EQ(material.value("shader", ""), "SnowGround");
            // A trigger, so the ball's entry hands the material over.
            bool trigger = false;
            for (const json& c : o["components"])
                trigger |= c.value("type", "") == "Collider" && c.value("isTrigger", false);
            EXPECT_TRUE(trigger);
        });
        EXPECT_EQ(balls, 1);
        EXPECT_GE(pieces, 5);
        EXPECT_GE(terrains, 1);
    }
}

}  // namespace
