// The loop asks which shots a frame will take before running it, to decide whether to draw it:
// the answer must match what taking them gives, and asking must not use them up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/screenshot_schedule.h"

namespace engine {
namespace {

std::vector<std::string> Files(const std::vector<ScreenshotRequest>& shots) {
    std::vector<std::string> out;
    for (const auto& s : shots) out.push_back(s.file.string());
    return out;
}

TEST(ScreenshotDue, AskingNamesWhatTakingGivesAndLeavesItPending) {
    ScreenshotSchedule schedule({{1.0, "b.png"}, {0.5, "a.png"}, {2.0, "c.png"}});
    for (const double gameSeconds : {0.25, 0.5, 0.99999, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(gameSeconds);
        const std::vector<std::string> asked = Files(schedule.DueAt(gameSeconds));
        EXPECT_EQ(Files(schedule.DueAt(gameSeconds)), asked) << "asking twice gives the same";
        EXPECT_EQ(Files(schedule.TakeDue(gameSeconds)), asked);
        EXPECT_TRUE(schedule.DueAt(gameSeconds).empty()) << "a taken shot is due no more";
    }
    EXPECT_TRUE(schedule.Pending().empty());
}

}  // namespace
}  // namespace engine
