/*
 * Checks a text-to-double parser against a table of accepted and rejected spellings, where a
 * rejected text must give an empty optional instead of zero or a partly read number.
 */
#include "engine/core/decimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

TEST(ParseDecimal, ReadsThePlainDecimalFormAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"2", 2.0},
        {"-1.5e3", -1500.0},
        {".5", 0.5},
        {"2.", 2.0},
        {"1E-2", 0.01},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e", std::nullopt},
        {"0x1", std::nullopt},
        {"1,5", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e999", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Optionals compare exactly: "12abc" must be empty, not 12, and "0" must hold 0.0.
        EXPECT_EQ(ParseDecimal(c.text), c.value);
    }
}

}  // namespace
}  // namespace engine
