#pragma once
// Test scaffolding for the game's spine: a world with the game's component types
// registered, an empty preference store, the event log captured in memory, and
// fixtures loaded from inline JSON or from template files in a scratch assets folder.
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/event_log.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"

class SpineTestWorld {
public:
    SpineTestWorld();
    ~SpineTestWorld();

    engine::World& World() { return *m_world; }
    // Loads an inline scene ({"objects": [...]}) into the world; returns its roots.
    std::vector<engine::SceneObject*> Load(const nlohmann::json& scene);
    // Writes `document` to <scratch assets>/<relativePath> so templates can be instantiated from it.
    void WriteAsset(const std::string& relativePath, const nlohmann::json& document);
    // Steps `count` frames of 1/60 s on the virtual clock.
    void Step(int count = 1);
    // Steps until the game clock passes `seconds` more.
    void StepSeconds(double seconds);
    // The events logged so far with the given name.
    std::vector<nlohmann::json> Events(const std::string& name) const;
    const std::vector<nlohmann::json>& AllEvents() const { return *m_events; }

private:
    std::filesystem::path m_assets;
    std::filesystem::path m_savedRoot;
    std::shared_ptr<std::vector<nlohmann::json>> m_events = std::make_shared<std::vector<nlohmann::json>>();
    std::unique_ptr<engine::World> m_world;
};
