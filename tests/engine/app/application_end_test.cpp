// How a run ends when game code fails it or a frame throws, run in this process on a tiny
// scene: the exit code, the message, the event log's last records and the stored progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/app_options.h"
#include "engine/app/application.h"
#include "engine/app/command_line_error.h"
#include "engine/core/component.h"
#include "engine/data/component_registry.h"
#include "engine/data/event_log.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// The engine creates the probe from the scene, so the test holds no pointer to it. These counters
// carry its observations out, and RunProbe sets them back to zero.
int g_frames = 0;
int g_quitting = 0;

// Does what its fields say on one frame: fails the run, throws, or throws a usage error.
class EndProbe : public engine::Component {
public:
    // Ties the keys of the scene file to the members. A case may leave a key out, and the member
    // then keeps its initial value, such as exit code 1.
    static void Describe(engine::Describer<EndProbe>& d) {
        d.Field("action", &EndProbe::m_action).Field("atFrame", &EndProbe::m_atFrame);
        d.Field("exitCode", &EndProbe::m_exitCode);
    }

protected:
    void OnCreated() override {
        if (m_action != "throw while building") return;
        // Written before the throw, so the test can tell whether progress made up to that moment
        // reaches the file.
        engine::Prefs::WriteInt("ProbeStarted", 1);  // in memory only
        throw std::runtime_error("the probe broke while the scene was built");
    }
    void OnStarted() override { engine::Prefs::WriteInt("ProbeStarted", 1); }  // in memory only
    void OnFrame() override {
        // Counts first and compares after, so atFrame 3 acts on the third frame. An atFrame of 0
        // is never met, as the count starts at 1.
        if (++g_frames != m_atFrame) return;
        // Fail only reports the failure, and the run then ends through its normal quit path. The
        // two throws below leave the frame at once and bypass that path.
        if (m_action == "fail") engine::Application::Fail("no level can be built", m_exitCode);
        if (m_action == "throw") throw std::runtime_error("the probe broke");
        if (m_action == "usage") throw engine::CommandLineError("--look: no look 99");
    }
    void OnAppQuitting() override {
        // Shows whether the quit hooks ran, and that they ran no more than once.
        ++g_quitting;
        engine::Prefs::Flush();  // as the game's own quit handler does
    }

private:
    std::string m_action;
    int m_atFrame = 3;
    int m_exitCode = 1;
};

// One way for a run to end, with what it should leave behind.
struct EndCase {
    const char* what;
    nlohmann::json probe;  // the probe's fields
    int exitCode;
    std::string message;  // on stderr, after "snowroll: "
    bool quitHooksRun;    // the normal quit path (OnAppQuitting) ran
    // Compared with the tail of the log only, so records written earlier in the run do not matter.
    std::vector<std::string> lastEvents;
};

// Runs the application inside the test process, so a listener can hear the events directly and the
// probe can be registered without a binary of its own.
class ApplicationEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("snowroll_app_end_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "assets/Scenes");
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        engine::EventLog::SetListener(nullptr);
        fs::remove_all(folder);
    }

    // One headless run of a scene holding the probe; fills `events` and `errors`.
    int RunProbe(const nlohmann::json& probe) {
        // A copy, because the type has to be added and the case's own fields stay as they are.
        nlohmann::json component = probe;
        component["type"] = "EndProbe";
        // The nested braces decide between object and array: pairs that begin with a string become
        // an object, and one further pair of braces makes the list around it. The result is one
        // object named Probe with one component.
        const nlohmann::json scene = {{"version", 1},
                                      {"objects", {{{"name", "Probe"}, {"components", {component}}}}}};
        std::ofstream(folder / "assets/Scenes/Probe.json") << scene.dump();
        // Without this, a ProbeStarted saved by an earlier run could pass for progress saved by
        // this one.
        fs::remove(prefsFile());
        g_frames = 0;
        g_quitting = 0;
        events.clear();
        engine::EventLog::SetListener([this](const nlohmann::json& r) { events.push_back(r["event"]); });
        engine::AppOptions options;
        options.headless = true;
        // A limit for a probe that does nothing; the failing cases end long before frame 30.
        options.maxFrames = 30;
        options.assetsDir = folder / "assets";
        options.scene = "Scenes/Probe.json";
        options.prefsFile = prefsFile();
        // Must be paired with GetCapturedStderr below, which ends the capture and returns the
        // text.
        testing::internal::CaptureStderr();
        const int code = engine::Application::Run(
            options, [] { engine::ComponentRegistry::Register<EndProbe>("EndProbe"); });
        errors = testing::internal::GetCapturedStderr();
        return code;
    }
    fs::path prefsFile() const { return folder / "prefs.json"; }
    int StoredProbeStarted() const {
        std::ifstream in(prefsFile());
        // A missing or unreadable file parses to a discarded value and counts as 0, so the caller
        // sees a failed comparison and no exception.
        const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
        if (!stored.is_object() || !stored.contains("ints")) return 0;
        return stored["ints"].value("ProbeStarted", 0);
    }

    fs::path folder;
    std::vector<std::string> events;
    std::string errors;
};

TEST_F(ApplicationEndTest, FailuresAndFaultsEndTheRunWithTheirCodeAndReason) {
    // The order of the last events tells the two endings apart. After Fail the reason is logged
    // first and the quit path then saves. After a throw the store is saved first, and the quit
    // hooks do not run.
    const std::vector<EndCase> cases = {
        {"game code fails the run",
         {{"action", "fail"}, {"atFrame", 3}},
         1,
         "no level can be built",
         true,
         {"run_failed", "app_quitting", "prefs_saved"}},
        {"a failure with its own code",
         {{"action", "fail"}, {"atFrame", 2}, {"exitCode", 4}},
         4,
         "no level can be built",
         true,
         {"run_failed", "app_quitting", "prefs_saved"}},
        {"a frame throws",
         {{"action", "throw"}, {"atFrame", 3}},
         1,
         "/Probe: EndProbe.OnFrame: the probe broke",
         false,
         {"prefs_saved", "run_failed"}},
        {"a hook throws while the scene is built at start-up",
         {{"action", "throw while building"}, {"atFrame", 0}},
         1,
         "/Probe: EndProbe.OnCreated: the probe broke while the scene was built",
         false,
         {"prefs_saved", "run_failed"}},
        {"a usage error found by game code",
         {{"action", "usage"}, {"atFrame", 3}},
         2,
         "--look: no look 99",
         false,
         {"prefs_saved", "run_failed"}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = RunProbe(c.probe);
        EXPECT_EQ(code, c.exitCode) << errors;
        // The prefix and the line break are part of the search, so the message must end its line
        // with nothing added after the reason.
        EXPECT_NE(errors.find("snowroll: " + c.message + "\n"), std::string::npos) << errors;
        // Also holds for the case that throws while building: it has atFrame 0, and no frame has
        // run.
        EXPECT_EQ(g_frames, c.probe["atFrame"].get<int>()) << "the run ends with the frame that failed";
        EXPECT_EQ(g_quitting, c.quitHooksRun ? 1 : 0);
        // Keeps the subtraction below inside the vector. With 5 events and 3 expected, the tail
        // starts at index 2.
        ASSERT_GE(events.size(), c.lastEvents.size());
        const std::vector<std::string> last(events.end() - static_cast<long>(c.lastEvents.size()),
                                            events.end());
        EXPECT_EQ(last, c.lastEvents);
        EXPECT_EQ(StoredProbeStarted(), 1) << "progress made in the run was not saved";
    }
}

TEST_F(ApplicationEndTest, ARunStartsFreeOfAnEarlierFailure) {
    // A failure outside a run is reported, but a later run counts only its own.
    engine::Application::Fail("an earlier run's failure", 7);
    EXPECT_EQ(RunProbe({{"action", "fail"}, {"atFrame", 2}, {"exitCode", 3}}), 3) << errors;
    // "none" matches no branch of the probe, so the run reaches its frame limit and must return 0,
    // although the run just before it failed with 3.
    EXPECT_EQ(RunProbe({{"action", "none"}, {"atFrame", 2}}), 0) << errors;
}

}  // namespace
