#pragma once
// A small world for gameplay tests: every engine and game component type registered,
// the project's tags and layers, the real assets folder, and frames on the virtual clock.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/camera/camera_module.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_module.h"
#include "game/game_module.h"
#include "game/gameplay/gameplay_module.h"

class GameplayFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Resources::SetRoot(SNOWROLL_ASSETS);
        const nlohmann::json& project = engine::Resources::LoadJson("Project.json");
        engine::Layers::Configure(project["layers"].get<std::vector<std::string>>(),
                                  project["tags"].get<std::vector<std::string>>());
        engine::RegisterPhysicsModule();
        engine::RegisterRenderModule();
        engine::RegisterCameraModule();
        engine::RegisterAnimModule();
        engine::RegisterAudioModule();
        engine::RegisterUiModule();
        RegisterGameComponents();
        RegisterGameplayComponents();
    }
    void SetUp() override { engine::Tween::Install(world); }

    // Builds the objects of an inline scene and returns the first root.
    engine::SceneObject& Load(const std::string& text) {
        return *engine::SceneLoader::LoadDocument(world, nlohmann::json::parse(text), "test.json").front();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(1.0f / 60.0f);
    }

    engine::World world;
};
