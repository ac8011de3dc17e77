// A whole won level of the built game, heard through its log: every sound_played record
// must line up with what happened at that frame (the music from the start, a tick per coin
// landed, a click per button tapped, the cheer at the finish, the fanfare at the win).
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<json> Played(const std::vector<json>& records, const std::string& clip) {
    std::vector<json> out;
    for (const json& r : GameRunFixture::Named(records, "sound_played")) {
        if (r["clip"] == clip) out.push_back(r);
    }
    return out;
}

std::vector<long> Frames(const std::vector<json>& records) {
    std::vector<long> frames;
    for (const json& r : records) frames.push_back(r["frame"].get<long>());
    return frames;
}

class SoundRunTest : public GameRunFixture {};

TEST_F(SoundRunTest, AWonLevelIsHeardAtTheMomentsItsLogRecords) {
    // The recorded run that wins level 1, then a tap on the win panel's collect button.
    const fs::path replay = WinAndCollectReplay();
    ASSERT_FALSE(replay.empty());
    const fs::path log = dir / "log.jsonl";
    const pid_t game =
        StartGame({"--headless", "--seed", "1", "--frames", "12000", "--replay", replay.string(), "--log",
                   log.string(), "--prefs", (dir / "prefs.json").string()});
    ASSERT_GT(game, 0);
    const bool collected = WatchLog(game, log, [](const std::vector<json>& records) {
        const std::vector<json> landed = GameRunFixture::Named(records, "coin_landed");
        const std::vector<json> reward = GameRunFixture::Named(records, "reward_collected");
        // The tick of the last coin is written at the end of its frame, after the coin.
        return !reward.empty() && static_cast<int>(landed.size()) == reward[0]["coins"].get<int>() &&
               Played(records, "Sounds/Coin.json").size() >= landed.size();
    });
    kill(game, SIGKILL);
    WaitGame(game);
    ASSERT_TRUE(collected) << "the run did not win and collect every coin";
    const std::vector<json> records = ReadLog(log);

    // The music: one loop on the music bus, from the first frames, never restarted.
    const std::vector<json> music = Played(records, "Sounds/Music.json");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["bus"], "Music");
    EXPECT_EQ(music[0]["loop"], true);
    EXPECT_LE(music[0]["frame"].get<long>(), 2);

    // A tick per coin, each in the frame its coin landed.
    const std::vector<json> landed = GameRunFixture::Named(records, "coin_landed");
    ASSERT_FALSE(landed.empty());
    EXPECT_EQ(Frames(Played(records, "Sounds/Coin.json")), Frames(landed));

    // One click: the collect tap; the drags that steer the ball are on no button.
    const std::vector<json> reward = GameRunFixture::Named(records, "reward_collected");
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_EQ(Frames(Played(records, "Sounds/Click.json")), Frames(reward));

    // The cheer as the ball crosses the finish and the fanfare with the win, once each.
    std::vector<json> finish;
    for (const json& zone : GameRunFixture::Named(records, "zone_entered")) {
        if (zone["tag"] == "Finish") finish.push_back(zone);
    }
    ASSERT_FALSE(finish.empty());
    const std::vector<json> cheer = Played(records, "Sounds/Cheer.json");
    ASSERT_EQ(cheer.size(), 1u);
    EXPECT_EQ(cheer[0]["frame"], finish[0]["frame"]);
    const std::vector<json> completed = GameRunFixture::Named(records, "level_completed");
    ASSERT_EQ(completed.size(), 1u);
    ASSERT_EQ(completed[0]["success"], true);
    EXPECT_EQ(Frames(Played(records, "Sounds/GameFanfare.json")), Frames(completed));

    // Each obstacle, lava or fire entered is heard in that frame.
    const std::vector<std::pair<std::string, std::string>> hazards = {
        {"Obstacle", "Sounds/Crunch.json"}, {"Lava", "Sounds/Sizzle.json"}, {"Fire", "Sounds/Crackle.json"}};
    for (const auto& [tag, clip] : hazards) {
        SCOPED_TRACE(tag);
        std::vector<long> entered;
        for (const json& zone : GameRunFixture::Named(records, "zone_entered")) {
            if (zone["tag"] == tag) entered.push_back(zone["frame"].get<long>());
        }
        for (const long frame : Frames(Played(records, clip))) {
            EXPECT_NE(std::find(entered.begin(), entered.end(), frame), entered.end()) << frame;
        }
        EXPECT_EQ(Played(records, clip).empty(), entered.empty());
    }
    for (const json& sound : GameRunFixture::Named(records, "sound_played")) EXPECT_EQ(sound["muted"], false);
}

}  // namespace
