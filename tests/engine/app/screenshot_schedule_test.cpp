/*
 * Steps a schedule through rising game times and checks which shots each step takes and which stay
 * pending. The last test raises real signals in the test process to check the quit flag.
 */
#include "engine/app/screenshot_schedule.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/app/quit_signal.h"

namespace engine {
namespace {

std::vector<std::string> Files(const std::vector<ScreenshotRequest>& shots) {
    std::vector<std::string> out;
    for (const auto& s : shots) out.push_back(s.file.string());
    return out;
}

TEST(ScreenshotScheduleTest, EachShotIsTakenOnceOnTheFirstFrameThatReachesItsTime) {
    // Given out of time order on purpose; b and c share a time and must come out together, in the
    // order given.
    ScreenshotSchedule schedule({{1.0, "b.png"}, {0.0, "a.png"}, {1.0, "c.png"}, {3.0, "d.png"}});
    struct Step {
        double gameSeconds;
        std::vector<std::string> due;
    };
    const std::vector<Step> steps = {
        {1.0 / 60.0, {"a.png"}},
        {0.5, {}},
        {0.99999, {"b.png", "c.png"}},  // float sums of 1/60 land a hair under a whole second
        {1.5, {}},
        {10.0, {"d.png"}},
        {20.0, {}},
    };
    for (const auto& step : steps)
        EXPECT_EQ(Files(schedule.TakeDue(step.gameSeconds)), step.due) << step.gameSeconds;
    EXPECT_TRUE(schedule.Pending().empty());
}

TEST(ScreenshotScheduleTest, ShotsNeverReachedStayPending) {
    ScreenshotSchedule schedule({{5.0, "late.png"}, {0.1, "early.png"}});
    schedule.TakeDue(1.0);
    EXPECT_EQ(Files(schedule.Pending()), std::vector<std::string>{"late.png"});
}

TEST(QuitSignalTest, InterruptAndTerminateAreCaughtWhileInstalled) {
    for (int signal : {SIGINT, SIGTERM}) {
        QuitSignal guard;
        EXPECT_FALSE(QuitSignal::Raised());
        // The guard's handler has run by the time raise returns. Without a guard the default
        // action would end the test process.
        std::raise(signal);
        EXPECT_TRUE(QuitSignal::Raised()) << signal;
        EXPECT_EQ(QuitSignal::LastSignal(), signal);
    }
    // The flag is static and can be read without a guard, so it is cleared for later tests.
    QuitSignal::ResetForTesting();
    EXPECT_FALSE(QuitSignal::Raised());
}

}  // namespace
}  // namespace engine
