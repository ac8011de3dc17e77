// The bot's skills in whole autoplay runs of the built game: a straight bot never steers,
// the noisy skills play differently from the careful one on the same seed, and a seed and
// skill replay the same run.
#include <map>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct BotRun {
    int exitCode = -1;
    std::vector<json> records;
};

class BotSkillRunTest : public GameRunFixture {
protected:
    // Plays level 1 once per entry (in parallel), each with its own prefs and log;
    // an empty skill leaves --bot-skill off.
    std::vector<BotRun> Play(const std::vector<std::pair<std::string, int>>& skillsAndSeeds, int levels = 1) {
        std::vector<pid_t> games;
        for (std::size_t i = 0; i < skillsAndSeeds.size(); ++i) {
            const auto& [skill, seed] = skillsAndSeeds[i];
            std::vector<std::string> args = {
                "--headless", "--autoplay",
                "--levels",   std::to_string(levels),
                "--frames",   "6000",
                "--seed",     std::to_string(seed),

                "--prefs",    (dir / ("prefs" + std::to_string(i) + ".json")).string(),
                "--log",      Log(i).string()};
            if (!skill.empty()) args.insert(args.end(), {"--bot-skill", skill});
            games.push_back(StartGame(args, dir / ("stderr" + std::to_string(i) + ".txt")));
        }
        std::vector<BotRun> runs;
        for (std::size_t i = 0; i < games.size(); ++i) {
            BotRun run;
            run.exitCode = games[i] > 0 ? WaitGame(games[i]) : -1;
            if (fs::exists(Log(i))) run.records = ReadLog(Log(i));
            runs.push_back(std::move(run));
        }
        return runs;
    }
    fs::path Log(std::size_t i) const { return dir / ("log" + std::to_string(i) + ".jsonl"); }
};

// The finger's path: every pointer sample the bot sent, in order.
std::vector<json> PointerPath(const std::vector<json>& records) {
    return GameRunFixture::Named(records, "autoplay_pointer");
}

// The log without what names this run's own files.
std::vector<json> Comparable(const std::vector<json>& records) {
    std::vector<json> out;
    for (const json& r : records) {
        if (r["event"] != "prefs_saved") out.push_back(r);
    }
    return out;
}

TEST_F(BotSkillRunTest, EachSkillIsLoggedAndSteersAsItShould) {
    struct Case {
        std::string skill;   // "" for no --bot-skill
        std::string logged;  // the skill the start record names
        bool steers;         // the finger moves sideways after the start stroke
        bool likeCareful;    // the finger takes the careful bot's exact path
    };
    const std::vector<Case> cases = {
        {"careful", "careful", true, true},     {"", "careful", true, true},
        {"average", "average", true, false},    {"sloppy", "sloppy", true, false},
        {"straight", "straight", false, false},
    };
    std::vector<std::pair<std::string, int>> plays;
    for (const Case& c : cases) plays.emplace_back(c.skill, 5);
    const std::vector<BotRun> runs = Play(plays);
    const std::vector<json> carefulPath = PointerPath(runs[0].records);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("skill \"" + c.skill + "\"");
        const BotRun& run = runs[i];
        ASSERT_EQ(run.exitCode, 0) << ReadText(dir / ("stderr" + std::to_string(i) + ".txt"));
        const std::vector<json> started = GameRunFixture::Named(run.records, "autoplay_started");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]["bot_skill"], c.logged);
        EXPECT_EQ(GameRunFixture::Named(run.records, "level_completed").size(), 1u)
            << "the level was not played to its end";

        const std::vector<json> path = PointerPath(run.records);
        ASSERT_FALSE(path.empty()) << "not even the stroke that starts the run";
        const double startX = path.front()["x"].get<double>();
        bool sideways = false;
        for (const json& sample : path) sideways = sideways || sample["x"].get<double>() != startX;
        EXPECT_EQ(sideways, c.steers);
        EXPECT_EQ(path == carefulPath, c.likeCareful);
    }
}

TEST_F(BotSkillRunTest, ASeedAndSkillReplayTheSameRunAndAnotherSeedDoesNot) {
    const std::vector<BotRun> runs = Play({{"sloppy", 11}, {"sloppy", 11}, {"sloppy", 12}});
    for (const BotRun& run : runs) ASSERT_EQ(run.exitCode, 0);
    ASSERT_FALSE(PointerPath(runs[0].records).empty());
    EXPECT_EQ(Comparable(runs[0].records), Comparable(runs[1].records));
    EXPECT_NE(PointerPath(runs[0].records), PointerPath(runs[2].records))
        << "the sloppy hand's noise does not follow the seed";
}

// The bot keeps its ball and the win panel as handles: after a won level it must still tap
// the panel's collect button, and find and steer the ball of the level built next.
TEST_F(BotSkillRunTest, AfterAWinItCollectsTheRewardAndPlaysTheNextLevelsBall) {
    const std::vector<BotRun> runs = Play({{"careful", 5}}, 2);
    ASSERT_EQ(runs[0].exitCode, 0);
    const std::vector<json>& records = runs[0].records;
    const std::vector<json> completed = GameRunFixture::Named(records, "level_completed");
    ASSERT_EQ(completed.size(), 2u);
    ASSERT_EQ(completed[0]["success"], true) << "the careful bot no longer wins level 1 with this seed";
    EXPECT_EQ(GameRunFixture::Named(records, "reward_collected").size(), 1u)
        << "the win panel's collect button was not tapped";
    const std::vector<json> built = GameRunFixture::Named(records, "level_built");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[1]["level"], 2);
    EXPECT_EQ(GameRunFixture::Named(records, "autoplay_hazards").size(), 2u)
        << "the second level's ball was not taken up";
    const int secondBuilt = built[1]["frame"];
    const double startX = PointerPath(records).front()["x"].get<double>();
    bool steeredThere = false;
    for (const json& sample : PointerPath(records)) {
        steeredThere =
            steeredThere || (sample["frame"].get<int>() > secondBuilt && sample["x"].get<double>() != startX);
    }
    EXPECT_TRUE(steeredThere) << "no steering on the level built after the win";
    EXPECT_EQ(completed[1]["success"], true);
}

}  // namespace
