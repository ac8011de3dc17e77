#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/screens/kilo_format_helper.h"

namespace {

TEST(KiloFormatTest, AbbreviatesEveryRangeWithItsRounding) {
    struct Case {
        int num;
        const char* text;
    };
    const Case cases[] = {
        // Plain up to four digits, either sign.
        {0, "0"},
        {7, "7"},
        {9999, "9999"},
        {-9999, "-9999"},
        // Thousands: one decimal, halves away from zero, trailing zeros dropped.
        {10000, "10K"},
        {10049, "10K"},
        {10050, "10.1K"},
        {12345, "12.3K"},
        {-12345, "-12.3K"},
        {-10050, "-10.1K"},
        {999949, "999.9K"},
        {999950, "1000K"},
        {999999, "1000K"},
        // Millions: two decimals, a zero inside the decimals kept.
        {1000000, "1M"},
        {1234567, "1.23M"},
        {1005000, "1.01M"},
        {1004999, "1M"},
        {1050000, "1.05M"},
        {1500000, "1.5M"},
        {999999999, "1000M"},
        {-1234567, "-1.23M"},
        // Billions: three decimals, and both 32-bit extremes.
        {1000000000, "1B"},
        {1000500000, "1.001B"},
        {std::numeric_limits<int>::max(), "2.147B"},
        {std::numeric_limits<int>::min(), "-2.147B"},
    };
    for (const Case& c : cases) EXPECT_EQ(KiloFormatHelper::KiloFormat(c.num), c.text) << c.num;
}

}  // namespace
