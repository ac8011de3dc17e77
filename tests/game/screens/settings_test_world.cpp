/*
 * Builds and takes down the world in which the pop-up tests run. One GL context serves a whole
 * suite, while each test gets its own scratch folder, emptied preferences, event list and world.
 * Tests then load objects into that world, step it and read the list. At the end, process-wide
 * state such as mutes, haptics and the URL opener is set back, so that one test does not colour
 * the next.
 */
#include "game/screens/settings_test_world.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/audio/audio.h"
#include "engine/data/event_log.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_module.h"
#include "game/core/core_module.h"
#include "game/flow/flow_module.h"
#include "game/flow/internet_connection_controller.h"
#include "game/screens/settings_module.h"

void SettingsTestWorld::SetUpTestSuite() {
    // The last argument of 0 keeps a driver already chosen in the environment. Both are set before
    // the context is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    s_gl = std::make_unique<engine::GlContext>();
}

void SettingsTestWorld::TearDownTestSuite() {
    engine::Resources::ClearCache();  // textures go before their context
    s_gl.reset();
}

void SettingsTestWorld::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "settings_test_XXXXXX").string();
    // mkdtemp writes the real folder name over the X characters, so it needs a mutable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    m_scratch = pattern;
    m_savedRoot = engine::Resources::Root();
    engine::Resources::SetRoot(SNOWROLL_ASSETS);
    engine::Prefs::Open(m_scratch / "prefs.json");
    engine::Prefs::EraseAll();
    engine::RegisterUiModule();
    RegisterCoreComponents();
    RegisterFlowComponents();
    RegisterSettingsComponents();
    // The listener shares ownership of the list, so it does not depend on the fixture's lifetime.
    auto events = m_events;
    engine::EventLog::SetListener([events](const nlohmann::json& record) { events->push_back(record); });
    world = std::make_unique<engine::World>();
}

void SettingsTestWorld::TearDown() {
    // The world goes first, while the listener, preferences and resource root its objects may use
    // are still in place.
    world.reset();
    engine::EventLog::SetListener(nullptr);
    engine::Prefs::EraseAll();
    engine::Resources::SetRoot(m_savedRoot);
    engine::AudioMixer& mixer = engine::Audio::Mixer();
    mixer.StopAll();
    mixer.SetBusMuted(engine::AudioBus::Sound, false);
    mixer.SetBusMuted(engine::AudioBus::Music, false);
    engine::Device::SetHapticsEnabled(true);
    engine::Device::SetUrlOpenerForTesting("xdg-open");
    InternetConnectionController::SetReachabilitySourceForTesting(nullptr);
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_scratch, ec);
}

std::vector<engine::SceneObject*> SettingsTestWorld::Load(const nlohmann::json& document) {
    return engine::SceneLoader::LoadDocument(*world, document, "Test.json");
}

engine::SceneObject& SettingsTestWorld::Child(engine::SceneObject& root, const std::string& name) {
    for (engine::SceneObject* child : root.Children()) {
        if (child->Name() == name) return *child;
    }
    // Direct children were checked first, so a near match wins over a deeper one. A throw from one
    // subtree only means that the search moves on to the next.
    for (engine::SceneObject* child : root.Children()) {
        try {
            return Child(*child, name);
        } catch (const std::out_of_range&) {
        }
    }
    throw std::out_of_range("no object named " + name + " under " + root.Name());
}

void SettingsTestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) world->Frame(1.0f / 60.0f);
}

std::vector<nlohmann::json> SettingsTestWorld::Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& record : *m_events) {
        if (record.value("event", "") == name) out.push_back(record);
    }
    return out;
}
