#pragma once
// A small showcase scene for tests: a controller with four looks made in code (so no
// GL context is needed), one sea object, two building sets that share an object, and
// materials that only stand for themselves.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/resources.h"
#include "engine/render/material.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "game/flow/spine_test_world.h"
#include "game/showcase/creative_controller.h"
#include "game/showcase/creative_property_data.h"
#include "game/showcase/showcase_module.h"

namespace showcase_test {

// A material that is never drawn: enough to tell which one a renderer or the sky holds.
inline std::shared_ptr<engine::Material> Marker() {
    return std::make_shared<engine::Material>(nullptr);
}

class ShowcaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterRenderModule();
        RegisterShowcaseComponents();
        engine::RenderSettings::Reset();
        for (const char* name : {"SkyA", "SkyB", "SeaA", "SeaB", "SeaAuthored"}) materials[name] = Marker();
        // Gameplay: gradient sky, grey fog, no sea, no buildings. 1: sky A, warm fog, set 1.
        // 2: sky B, no fog, sea A, set 2. 3: sky A, blue fog, sea B, set 1.
        ProvideLook("Looks/L0", {CreativeSkyboxType::None, nullptr, CreativeFogType::Fog, kGrey,
                                 CreativeSeaType::None, nullptr, CreativeBuildingType::None});
        ProvideLook("Looks/L1", {CreativeSkyboxType::Skybox, materials["SkyA"], CreativeFogType::Fog, kWarm,
                                 CreativeSeaType::None, nullptr, CreativeBuildingType::Building1});
        ProvideLook("Looks/L2",
                    {CreativeSkyboxType::Skybox, materials["SkyB"], CreativeFogType::None, kIgnored,
                     CreativeSeaType::Sea, materials["SeaA"], CreativeBuildingType::Building2});
        ProvideLook("Looks/L3", {CreativeSkyboxType::Skybox, materials["SkyA"], CreativeFogType::Fog, kBlue,
                                 CreativeSeaType::Sea, materials["SeaB"], CreativeBuildingType::Building1});
        engine::Resources::Provide<engine::Material>("Materials/SeaAuthored", materials["SeaAuthored"]);
    }
    void TearDown() override { engine::RenderSettings::Reset(); }

    void ProvideLook(const std::string& path, CreativePropertyData look) {
        engine::Resources::Provide(path, std::make_shared<CreativePropertyData>(std::move(look)));
    }

    // The scene: the controller on "Showcase", the sea, chalets in set 1, towers in set 2, and a
    // shelf that belongs to both sets.
    static nlohmann::json Scene() {
        return nlohmann::json::parse(R"({"objects": [
            {"name": "Showcase", "id": "showcase", "components": [{"type": "CreativeController",
                "_creativeDictionary": {"keyData": [0, 1, 2, 3], "valueData": ["Looks/L0", "Looks/L1", "Looks/L2", "Looks/L3"]},
                "_creativeSeaDictionary": {"keyData": [1], "valueData": ["@sea"]},
                "_creativeBuildingDictionary": {"keyData": [1, 2], "valueData": [
                    {"Buildings": ["@chaletA", "@chaletB", "@shelf"]},
                    {"Buildings": ["@towerA", "@shelf", "@towerB"]}]}}],
             "children": [
                {"name": "Sea", "id": "sea", "components": [
                    {"type": "MeshInstance", "mesh": "plane", "material": "Materials/SeaAuthored"},
                    {"type": "WaterSurface"}]},
                {"name": "ChaletA", "id": "chaletA"}, {"name": "ChaletB", "id": "chaletB"},
                {"name": "TowerA", "id": "towerA"}, {"name": "TowerB", "id": "towerB"},
                {"name": "Shelf", "id": "shelf"}]}]})");
    }

    CreativeController& LoadShowcase() {
        auto roots = world.Load(Scene());
        showcase = roots.front();
        auto* controller = showcase->Get<CreativeController>();
        EXPECT_NE(controller, nullptr);
        return *controller;
    }

    bool Shown(const char* name) const { return showcase->FindChild(name)->IsActiveSelf(); }

    static constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr engine::Color kWarm{0.9f, 0.6f, 0.4f, 1.0f};
    static constexpr engine::Color kBlue{0.1f, 0.2f, 0.4f, 1.0f};
    static constexpr engine::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
    static constexpr engine::Color kIgnored{0.0f, 1.0f, 0.0f, 1.0f};

    SpineTestWorld world;
    std::map<std::string, std::shared_ptr<engine::Material>> materials;
    engine::SceneObject* showcase = nullptr;
};

}  // namespace showcase_test
