/*
 * Checks the rich text parser by comparing the runs it returns with runs built by hand, and the
 * UTF-8 decoder by comparing its output with UTF-32 text. Short markup comes from a table that
 * feeds one parameterised test, while long generated strings cover deep nesting and stray openers.
 * A run carries its text, boldness and optional colour and size; an empty optional means that no
 * tag in force sets that property.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include "engine/ui/utf8.h"

using namespace engine;

namespace {

// Inside a TEST body the plain name would find the test class's own Run method first, so those
// tests write ::Run. The table below is outside any test class and can use the short name.
RichTextRun Run(std::string text, bool bold = false, std::optional<Color> color = std::nullopt,
                std::optional<float> size = std::nullopt) {
    return {std::move(text), bold, color, size};
}

struct ParseCase {
    const char* markup;
    std::vector<RichTextRun> runs;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoStyledRuns) {
    EXPECT_EQ(RichText::Parse(GetParam().markup), GetParam().runs) << GetParam().markup;
}

// The colour tags in the table give six digits and no alpha, which must parse as alpha 1.
const Color kRed(1, 0, 0, 1);
const Color kGreen(0, 1, 0, 1);

// Two limits in numbers: 3e38 is still below the largest float, about 3.4e38, so it is a size,
// while 1e39 is above it and stays text. Eight colour digits include alpha: hex 80 is 128, hence
// 128 / 255.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParse,
    ::testing::Values(
        ParseCase{"", {}}, ParseCase{"Tap to Start", {Run("Tap to Start")}},
        ParseCase{"Lv. <b>5</b>", {Run("Lv. "), Run("5", true)}},
        ParseCase{"<color=#FF0000>Max</color>!", {Run("Max", false, kRed), Run("!")}},
        ParseCase{"<size=72>1.2K</size>", {Run("1.2K", false, std::nullopt, 72.0f)}},
        ParseCase{"<size=40px>a</size>", {Run("a", false, std::nullopt, 40.0f)}},
        // Nesting: the innermost colour wins and the outer one comes back.
        ParseCase{"<color=#FF0000>a<color=#00FF00>b</color>c</color>",
                  {Run("a", false, kRed), Run("b", false, kGreen), Run("c", false, kRed)}},
        ParseCase{"<b><size=30>x</size></b>", {Run("x", true, std::nullopt, 30.0f)}},
        // An unclosed tag runs to the end.
        ParseCase{"<b>bold", {Run("bold", true)}},
        // Tags adding nothing merge with their neighbours.
        ParseCase{"a<b></b>b", {Run("ab")}},
        // Unknown, malformed or unmatched tags stay as text.
        ParseCase{"<i>x</i>", {Run("<i>x</i>")}}, ParseCase{"</b>x", {Run("</b>x")}},
        ParseCase{"<color=red>x</color>", {Run("<color=red>x</color>")}},
        ParseCase{"<size=-3>x", {Run("<size=-3>x")}}, ParseCase{"<size=abc>x", {Run("<size=abc>x")}},
        // Sizes that read as numbers but give no font size: infinite, not a number, too big for a float.
        ParseCase{"<size=inf>x", {Run("<size=inf>x")}},
        ParseCase{"<size=INFINITY>x", {Run("<size=INFINITY>x")}},
        ParseCase{"<size=nan>x", {Run("<size=nan>x")}}, ParseCase{"<size=1e39>x", {Run("<size=1e39>x")}},
        ParseCase{"<size=3e38>x", {Run("x", false, std::nullopt, 3e38f)}},
        ParseCase{"1 < 2 <b>yes</b>", {Run("1 < 2 "), Run("yes", true)}}, ParseCase{"a <3", {Run("a <3")}},
        ParseCase{"<color=#00FF0080>half</color>", {Run("half", false, Color(0, 1, 0, 128.0f / 255.0f))}}));

TEST(RichTextNesting, EveryLevelOfADeepNestComesBackInOrder) {
    // Thousands of levels, each tag applied where it stands: the sizes unwind one by one.
    constexpr int kDepth = 20000;
    std::string markup;
    for (int level = 1; level <= kDepth; ++level) markup += "<size=" + std::to_string(level) + ">";
    markup += "<b>x";
    // After each closing tag the text written is the size that should now be in force, so each run
    // names its own style. The first close returns to 19999; the last writes "0", where no size is
    // left. The bold tag is never closed and holds throughout.
    for (int level = kDepth; level >= 1; --level) markup += "</size>" + std::to_string(level - 1);
    const auto runs = RichText::Parse(markup);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(kDepth) + 1);
    EXPECT_EQ(runs[0], ::Run("x", true, std::nullopt, static_cast<float>(kDepth)));
    EXPECT_EQ(runs[1], ::Run(std::to_string(kDepth - 1), true, std::nullopt, static_cast<float>(kDepth - 1)));
    EXPECT_EQ(runs[kDepth - 1], ::Run("1", true, std::nullopt, 1.0f));
    EXPECT_EQ(runs[kDepth], ::Run("0", true));
}

// Only the last '<' can open a tag. With "b" it does, leaving 49999 characters of plain text; with
// "i" the tag is unknown, so all 50000 stay in a single run with the rest.
TEST(RichTextNesting, AStretchOfStrayOpenersStaysText) {
    const std::string strays(50000, '<');
    const std::vector<RichTextRun> bold = {::Run(strays.substr(1)), ::Run("x", true)};
    EXPECT_EQ(RichText::Parse(strays + "b>x"), bold);
    const std::vector<RichTextRun> literal = {::Run(strays + "i>x")};
    EXPECT_EQ(RichText::Parse(strays + "i>x"), literal);
}

TEST(RichTextPlain, DropsOnlyRecognisedTags) {
    EXPECT_EQ(RichText::PlainText("<b>Lv.</b> <color=#FFFFFF>3</color> <i>"), "Lv. 3 <i>");
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// A malformed sequence gives one replacement character for all its bytes: C0 AF gives one, and so
// does F4 90 80 80. A byte that cannot continue the sequence is not swallowed, so the "(" after E2
// survives.
TEST(Utf8, DecodesValidTextAndReplacesMalformedBytes) {
    // The stray continuation literal is split in two because a hex escape takes every hex digit
    // that follows, and "b" is one.
    const Utf8Case cases[] = {
        {"ascii", "Snow", U"Snow"},
        {"two-byte", "\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"three-byte", "\xE2\x82\xAC", U"\u20AC"},
        {"four-byte", "\xF0\x9F\x8E\xBF", U"\U0001F3BF"},
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"truncated at end", "a\xE2\x82", U"a\uFFFD"},
        {"broken sequence resumes", "\xE2(b", U"\uFFFD(b"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

}  // namespace
