#pragma once
// Test scaffolding for the settings and no-internet pop-ups: the real assets folder (so
// the game's own pop-up templates are under test), an offscreen GL context for their
// pictures, an empty preference store, the event log in memory, and a fresh world.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/gl_context.h"

class SettingsTestWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads an inline document ({"objects": [...]}, templates allowed); returns its roots.
    std::vector<engine::SceneObject*> Load(const nlohmann::json& document);
    engine::SceneObject& Child(engine::SceneObject& root,
                               const std::string& name);  // first descendant so named
    void Step(int frames = 1);                            // frames of 1/60 s on the virtual clock
    std::vector<nlohmann::json> Events(const std::string& name) const;
    const std::filesystem::path& Scratch() const { return m_scratch; }  // a folder removed after the test

    std::unique_ptr<engine::World> world;

private:
    static inline std::unique_ptr<engine::GlContext> s_gl;
    std::filesystem::path m_scratch;
    std::filesystem::path m_savedRoot;
    std::shared_ptr<std::vector<nlohmann::json>> m_events = std::make_shared<std::vector<nlohmann::json>>();
};
