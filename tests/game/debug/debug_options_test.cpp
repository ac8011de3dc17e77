/*
 * Drives the debug options as the debug panel does: a launcher in the loaded scene registers the
 * entries when it starts, and the tests then use them by category and name. The effects are read
 * from the stored values, the open screens, the mixer and the logged events. The panel and the
 * options object are shared by the process, so the fixture resets both around each test. Screen
 * changes and level rebuilds are checked after the world has been stepped. The closing test covers
 * the two channels for property-change notices.
 */
#include "game/debug/debug_options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio.h"
#include "engine/data/component_registry.h"
#include "engine/debugpanel/debug_panel.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_data.h"
#include "game/debug/debug_module.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/screen_probe.h"
#include "game/flow/spine_test_world.h"
#include "game/screens/settings_switches.h"

namespace {

using engine::DebugPanel;
using nlohmann::json;

// SetUp only prepares types and level assets. The tests call StartGame themselves, because one
// looks at the state before the launcher runs and another needs a scene without controllers.
class DebugOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries and the options object of an earlier test would still be there, and an options
        // object that already exists is kept by the next launcher.
        DebugPanel::Instance().Clear();
        DebugOptions::ResetForTesting();
        // The types must be known before a scene that names them by string is loaded.
        RegisterDebugComponents();
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        // The root objects are named RunA, RunB and RunC, so a test reads from the name which
        // level was built.
        for (const char* name : {"A", "B", "C"}) {
            json level = json::parse(R"({"objects": [{"components": [{"type": "LevelBase"}]}]})");
            level["objects"][0]["name"] = std::string("Run") + name;
            world.WriteAsset(std::string("Levels/Level_") + name + ".json", level);
        }
    }
    void TearDown() override {
        DebugOptions::ResetForTesting();
        DebugPanel::Instance().Clear();
    }

    // The controllers and screens of the real scene and the launcher that registers the options.
    void StartGame() {
        json scene = json::parse(R"({"objects": [
            {"name": "Controllers", "components": [{"type": "GameData"}, {"type": "GameController", "_levels": ["A", "B", "C"]}]},
            {"name": "DebugOptions", "components": [{"type": "DebugOptionsLauncher"}]}]})");
        // The canvas goes in as the third object, which is why it is picked up as roots[2] after
        // the load.
        scene["objects"].push_back(CanvasWithProbes());
        auto roots = world.Load(scene);
        canvas = roots[2];
        GameData::Instance()->Initialize();
        GameController::Instance()->Initialize();
        world.Step();  // the launcher starts: the options register
    }

    // The ASSERT macros inside leave only this helper and not the test that calls it, so checks
    // that follow the call still run after a failure.
    void ExpectActionOpens(const char* action, const char* panel, bool success);
    // The screens are direct children of the canvas, so a plain name is enough; it must exist,
    // because the result is dereferenced.
    bool IsOpen(const char* screen) const { return canvas->FindChild(screen)->IsActiveSelf(); }
    // Usable only after the launcher has started; until then Current() is null.
    DebugOptions& Options() {
        EXPECT_NE(DebugOptions::Current(), nullptr);
        return *DebugOptions::Current();
    }

    SpineTestWorld world;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(DebugOptionsTest, TheFiveEntriesAppearUnderTheirCategoriesOnceTheSceneHasStarted) {
    // The fixture alone creates no options object; it takes a scene with a launcher and one step.
    EXPECT_EQ(DebugOptions::Current(), nullptr);
    StartGame();
    ASSERT_NE(DebugOptions::Current(), nullptr);
    struct Case {
        const char* category;
        const char* name;
        DebugPanel::Kind kind;
        const char* label;
    };
    // The rows are compared by index, so this table also fixes the order in which the entries
    // register. The name is the key used to invoke an entry, and the label is the spaced text,
    // such as ClearStoredData and Clear Stored Data.
    const Case cases[] = {{"Device", "ClearStoredData", DebugPanel::Kind::Action, "Clear Stored Data"},
                          {"GamePlay", "CompleteSuccess", DebugPanel::Kind::Action, "Complete Success"},
                          {"GamePlay", "CompleteFail", DebugPanel::Kind::Action, "Complete Fail"},
                          {"GamePlay", "Level", DebugPanel::Kind::Int, "Level"},
                          {"GamePlay", "CurrencyAmount", DebugPanel::Kind::Int, "Currency Amount"}};
    const auto& entries = DebugPanel::Instance().Entries();
    // The sizes have to match before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(entries[i].category, cases[i].category);
        EXPECT_EQ(entries[i].name, cases[i].name);
        EXPECT_EQ(entries[i].kind, cases[i].kind);
        EXPECT_EQ(entries[i].label, cases[i].label);
    }
}

TEST_F(DebugOptionsTest, StartupRunsOnceKeepingTheFirstObject) {
    StartGame();
    DebugOptions* first = DebugOptions::Current();
    // Startup is repeated twice, once directly and once through a second launcher. Neither may
    // replace the object or register again, so the count stays at 5 instead of growing to 10 or
    // 15.
    DebugOptions::OnStartup();
    world.Load(
        json::parse(R"({"objects": [{"name": "Again", "components": [{"type": "DebugOptionsLauncher"}]}]})"));
    world.Step();
    EXPECT_EQ(DebugOptions::Current(), first);
    EXPECT_EQ(DebugPanel::Instance().Entries().size(), 5u);
}

// Presses a complete entry on the start screen (with the upgrade pop-up open) and checks the result.
void DebugOptionsTest::ExpectActionOpens(const char* action, const char* panel, bool success) {
    StartGame();
    CanvasController::Instance()->OpenPopUp(PopUpType::Upgrade);  // as the ball does on the start screen
    ASSERT_TRUE(IsOpen("Start"));
    ASSERT_TRUE(IsOpen("Upgrade"));
    ASSERT_TRUE(DebugPanel::Instance().Invoke("GamePlay", action));
    world.Step();
    EXPECT_TRUE(IsOpen(panel));
    EXPECT_FALSE(IsOpen("Start"));
    EXPECT_FALSE(IsOpen("Upgrade"));
    // The completion must also be logged exactly once, with the outcome that belongs to the
    // pressed entry.
    const auto completed = world.Events("level_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["success"], success);
}

TEST_F(DebugOptionsTest, CompleteSuccessOpensTheWinPanel) {
    ExpectActionOpens("CompleteSuccess", "Win", true);
    EXPECT_FALSE(IsOpen("Lose"));
}

TEST_F(DebugOptionsTest, CompleteFailOpensTheLosePanel) {
    ExpectActionOpens("CompleteFail", "Lose", false);
    EXPECT_FALSE(IsOpen("Win"));
}

TEST_F(DebugOptionsTest, WithNoLevelRootTheCompleteActionsDoNothing) {
    // This scene holds the launcher alone, so the options exist while there is no level, game
    // controller or canvas for the actions to work on.
    world.Load(json::parse(
        R"({"objects": [{"name": "Launcher", "components": [{"type": "DebugOptionsLauncher"}]}]})"));
    world.Step();
    Options().CompleteSuccess();
    Options().CompleteFail();
    // Several frames pass before the log is checked, so an event raised with a short delay would
    // be noticed too.
    world.Step(3);
    EXPECT_TRUE(world.Events("level_completed").empty());
}

TEST_F(DebugOptionsTest, LevelAndCurrencyAmountReadAndWriteTheStoredValues) {
    StartGame();
    int currencyChanges = 0;
    const auto handle = GameData::CurrencyChanged.Add([&] { ++currencyChanges; });
    // Zero and -3 are in the list because the entries store what they are given without clamping;
    // limits apply only when a level is built.
    const int values[] = {1, 7, 250, 0, -3, 123456};
    const auto* level = DebugPanel::Instance().Find("GamePlay", "Level");
    const auto* currency = DebugPanel::Instance().Find("GamePlay", "CurrencyAmount");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(currency, nullptr);
    for (int value : values) {
        SCOPED_TRACE(value);
        level->setInt(value);
        // The write is checked in the store and then read back through the entry, so setter and
        // getter are covered separately.
        EXPECT_EQ(GameData::Level(), value);
        EXPECT_EQ(level->getInt(), value);
        currency->setInt(value);
        EXPECT_EQ(GameData::Currency(), value);
        EXPECT_EQ(Options().CurrencyAmount(), value);
        GameData::SetLevel(value + 1);  // written elsewhere: the entry reads the store each time
        EXPECT_EQ(Options().Level(), value + 1);
    }
    // Six currency writes must give six notices. The two level writes in each round add none, or
    // the count would be higher.
    EXPECT_EQ(currencyChanges, static_cast<int>(std::size(values)));
    // The callback refers to a local counter, while the event belongs to the class and outlives
    // the test, so the handler has to be removed here.
    GameData::CurrencyChanged.Remove(handle);
}

TEST_F(DebugOptionsTest, TheNextLevelBuiltStartsFromTheWrittenNumberAndBelowOnePlaysAsOne) {
    struct Case {
        int written;
        const char* built;
    };
    // With three levels, number n selects index (n - 1) % 3: 3 gives index 2, RunC, and 5 gives
    // index 1, RunB. Zero and -4 are played as 1, so they give RunA.
    const Case cases[] = {{3, "RunC"}, {5, "RunB"}, {0, "RunA"}, {-4, "RunA"}, {1, "RunA"}};
    StartGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        DebugPanel::Instance().Find("GamePlay", "Level")->setInt(c.written);
        EXPECT_EQ(GameController::Instance()->CurrentLevel()->Object().Name(),
                  "RunA");  // the level in play stays
        GameController::Instance()->CreateCurrentLevel();
        world.StepSeconds(1.0);  // the level is rebuilt behind the fade
        ASSERT_NE(GameController::Instance()->CurrentLevel(), nullptr);
        EXPECT_EQ(GameController::Instance()->CurrentLevel()->Object().Name(), c.built);
        // Puts level 1 back into play, so that the next round again finds RunA before its own
        // rebuild.
        GameData::SetLevel(1);
        GameController::Instance()->CreateCurrentLevel();
        world.StepSeconds(1.0);
    }
}

TEST_F(DebugOptionsTest, ClearStoredDataWipesTheStoreAndTellsTheScreens) {
    StartGame();
    Options().SetLevel(9);
    Options().SetCurrencyAmount(4200);
    GameData::SetSound(false);
    SettingsSwitches::Apply();  // as the settings pop-up does after a click
    // Confirms that the stored switch has reached the mixer; without a muted bus here, the unmuted
    // check after the wipe would prove nothing.
    ASSERT_TRUE(engine::Audio::Mixer().IsBusMuted(engine::AudioBus::Sound));
    int currencyChanges = 0;
    // Subscribed after the 4200 was written, so the counter holds only the notices that the wipe
    // itself sends.
    const auto handle = GameData::CurrencyChanged.Add([&] { ++currencyChanges; });
    ASSERT_TRUE(DebugPanel::Instance().Invoke("Device", "ClearStoredData"));
    // With no key left in the store, the reads below return the defaults: level 1, currency 0 and
    // sound on.
    EXPECT_EQ(engine::Prefs::Count(), 0u);
    EXPECT_EQ(Options().Level(), 1);
    EXPECT_EQ(Options().CurrencyAmount(), 0);
    EXPECT_TRUE(GameData::Sound());
    EXPECT_FALSE(engine::Audio::Mixer().IsBusMuted(engine::AudioBus::Sound)) << "the default switch is heard";
    EXPECT_EQ(currencyChanges, 1) << "the counter and the price buttons refresh once";
    GameData::CurrencyChanged.Remove(handle);
}

TEST_F(DebugOptionsTest, ClearStoredDataIsSavedAtOnceSoAKillCannotBringTheProgressBack) {
    StartGame();
    Options().SetLevel(9);
    Options().SetCurrencyAmount(4200);
    // Puts 9 and 4200 on disk first. Otherwise the keys might be missing from the file anyway, and
    // their absence at the end would say nothing about the wipe.
    ASSERT_TRUE(engine::Prefs::Flush());
    ASSERT_TRUE(DebugPanel::Instance().Invoke("Device", "ClearStoredData"));
    // What a new process would read: the file as it is on disk now.
    const std::filesystem::path file = engine::Prefs::Path();
    // The test does not flush between the action and this reopening, so saving the wipe is left to
    // the action itself.
    ASSERT_TRUE(engine::Prefs::Open(file));
    EXPECT_FALSE(engine::Prefs::Contains("Level"));
    EXPECT_FALSE(engine::Prefs::Contains("Currency"));
}

TEST_F(DebugOptionsTest, OnPropertyChangedRaisesBothNotificationsWithTheSenderAndName) {
    StartGame();
    DebugOptions& options = Options();
    std::vector<std::string> heard;
    // This channel passes the options object and the bare name, while the interface channel
    // further down passes a base reference and an argument object. The prefixes own: and
    // interface: show which one delivered.
    options.PropertyChanged.Add([&](const DebugOptions& sender, const std::string& name) {
        EXPECT_EQ(&sender, &options);
        heard.push_back("own:" + name);
    });
    // The interface handlers are added and removed through the base type, as code that knows
    // nothing of the options class would do it.
    PropertyChangedSource& source = options;
    const auto handle = source.AddPropertyChanged(
        [&](const PropertyChangedSource& sender, const PropertyChangedEventArgs& args) {
            EXPECT_EQ(&sender, &options);
            heard.push_back("interface:" + args.PropertyName);
        });
    options.OnPropertyChanged("Level");
    // The first removal finds the handle and returns true; the second no longer finds it and
    // returns false.
    EXPECT_TRUE(source.RemovePropertyChanged(handle));
    EXPECT_FALSE(source.RemovePropertyChanged(handle));
    options.OnPropertyChanged("CurrencyAmount");
    // For Level the own listener is called before the interface one. CurrencyAmount arrives once,
    // because the interface listener was removed in between.
    EXPECT_EQ(heard, (std::vector<std::string>{"own:Level", "interface:Level", "own:CurrencyAmount"}));
    // The entries themselves send nothing.
    heard.clear();
    // The own listener is still subscribed, so an empty list means that the setters raise no
    // notice; one is sent only by calling OnPropertyChanged.
    options.SetLevel(4);
    options.SetCurrencyAmount(5);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
