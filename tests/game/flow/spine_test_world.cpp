/*
 * Builds and takes down the surroundings of a flow test: a scratch assets folder, emptied
 * preferences, registered components, an event log kept in memory and a world with tweens. The
 * resource root, the preferences and the event listener are reached through static calls, so
 * instances alive together share them. On destruction the previous root comes back, but the
 * listener is set to null.
 */
#include "game/flow/spine_test_world.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/tween/tween.h"
#include "engine/ui/ui_module.h"
#include "game/core/core_module.h"
#include "game/flow/flow_module.h"

SpineTestWorld::SpineTestWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spine_test_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    m_assets = pattern;
    m_savedRoot = engine::Resources::Root();
    engine::Resources::SetRoot(m_assets);
    engine::Prefs::Open(m_assets / "prefs.json");
    engine::Prefs::EraseAll();
    engine::RegisterUiModule();
    RegisterCoreComponents();
    RegisterFlowComponents();
    // The listener holds its own shared pointer to the list rather than `this`, so the list lives
    // as long as the listener does.
    auto events = m_events;
    engine::EventLog::SetListener([events](const nlohmann::json& record) { events->push_back(record); });
    m_world = std::make_unique<engine::World>();
    engine::Tween::Install(*m_world);
}

SpineTestWorld::~SpineTestWorld() {
    // The world goes first, while the listener, preferences and scratch root are still in place
    // for its objects' destruction.
    m_world.reset();
    engine::EventLog::SetListener(nullptr);
    engine::Prefs::EraseAll();
    engine::Resources::SetRoot(m_savedRoot);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_assets, ec);
}

std::vector<engine::SceneObject*> SpineTestWorld::Load(const nlohmann::json& scene) {
    return engine::SceneLoader::LoadDocument(*m_world, scene, "Test.json");
}

void SpineTestWorld::WriteAsset(const std::string& relativePath, const nlohmann::json& document) {
    const std::filesystem::path file = m_assets / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << document.dump(2);
    // A test may rewrite a file it has already loaded; a cached copy would hide the new text.
    engine::Resources::ClearCache();
}

void SpineTestWorld::Step(int count) {
    for (int i = 0; i < count; ++i) m_world->Frame(1.0f / 60.0f);
}

void SpineTestWorld::StepSeconds(double seconds) {
    // The small margin saves an extra frame when the summed frame times round to just under the
    // target.
    const double until = m_world->GetClock().GameSeconds() + seconds - 1e-9;
    while (m_world->GetClock().GameSeconds() < until) Step();
}

std::vector<nlohmann::json> SpineTestWorld::Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& record : *m_events) {
        if (record.value("event", "") == name) out.push_back(record);
    }
    return out;
}
