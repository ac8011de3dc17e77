/*
 * Checks the easing curves by their values, symmetries and names, then the reading of an ease from
 * JSON. One table holds a midpoint per curve; another groups the in, out and in-out forms so that
 * the same identities can be run over each family. The order of the second table matters, because
 * one test picks rows from it by index. The JSON test goes through the field reader with a
 * filled-in context and expects that context in the error text.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/data/data_error.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    float midpoint;  // value at t = 0.5
};

// Midpoints worked out by hand from each curve's definition.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
    {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
    // A newly added ease fails here until it has a row in the table.
    ASSERT_EQ(std::size(kCases), static_cast<size_t>(kEaseCount));
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        // The ends are compared exactly, so a curve that only comes close must be pinned: in-expo
        // as 2^(10(t − 1)) would give about 0.00098 at 0.
        EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
        // Only the progress is clamped, not the result: OutBack is at 1.0877 here and InBack at
        // −0.0877.
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.midpoint, 1e-5f);
        // Outside 0..1 the progress is clamped, so an overshooting delay or loop never extrapolates.
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
    }
}

struct Family {
    Ease in, out, inOut;
};

// Linear has no row, since it has no in and out forms.
const Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
};

TEST(EaseTest, OutMirrorsInAndInOutIsPointSymmetric) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(std::string(EaseName(f.in)));
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // The out curve is the in curve turned half way round: OutQuad(0.25) = 1 −
            // InQuad(0.75) = 1 − 0.5625 = 0.4375.
            EXPECT_NEAR(EaseValue(f.out, t), 1.0f - EaseValue(f.in, 1.0f - t), 1e-4f) << "t=" << t;
            // At t = 0.5 this identity alone forces a value of 0.5, as the midpoint table has it.
            EXPECT_NEAR(EaseValue(f.inOut, t), 1.0f - EaseValue(f.inOut, 1.0f - t), 1e-4f) << "t=" << t;
        }
    }
}

TEST(EaseTest, InOutOfPolynomialsIsTheInCurveSqueezedIntoTheFirstHalf) {
    // Rows 1 to 4 are Quad to Quint and row 7 is Bounce; reordering the family table changes what
    // is tested here.
    const Family polynomials[] = {kFamilies[1], kFamilies[2], kFamilies[3], kFamilies[4], kFamilies[7]};
    for (const Family& f : polynomials) {
        SCOPED_TRACE(std::string(EaseName(f.inOut)));
        for (float t = 0.05f; t < 0.5f; t += 0.1f) {
            // InOutQuad(0.25) = 0.5 × InQuad(0.5) = 0.125. The loop stays below 0.5 because 2t
            // would otherwise leave the range and be clamped.
            EXPECT_NEAR(EaseValue(f.inOut, t), 0.5f * EaseValue(f.in, 2.0f * t), 1e-5f) << "t=" << t;
        }
    }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRejected) {
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        // Casting each index works only while the enum values run from 0 without gaps, and the
        // round trip only while no two eases share a name.
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    // Matching is exact: a change of case, an extra letter, a space or a bare family name gives
    // nullopt, not a default.
    for (const char* bad : {"", "outback", "OutBackk", "Out Back", "Bounce"}) {
        EXPECT_EQ(EaseFromName(bad), std::nullopt) << bad;
    }
}

}  // namespace

namespace {

// The context supplies the file, object path and field that a failed read reports. The result
// starts as Linear, which no caller expects, so a read that left it untouched would show up as a
// mismatch.
Ease ReadEase(const nlohmann::json& value) {
    ReadContext ctx;
    ctx.file = "Scenes/Main.json";
    ctx.objectPath = "/Canvas/WinPanel";
    ctx.field = "WinPanel._rotateEase";
    Ease out = Ease::Linear;
    FieldTraits<Ease>::Read(value, out, ctx);
    return out;
}

TEST(EaseFieldTest, DataFilesNameEasesOrGiveTheirNumber) {
    EXPECT_EQ(ReadEase("OutBack"), Ease::OutBack);
    EXPECT_EQ(ReadEase("InOutSine"), Ease::InOutSine);
    EXPECT_EQ(ReadEase(static_cast<int>(Ease::OutBounce)), Ease::OutBounce);
    // kEaseCount is the first number past the last ease and −1 lies just below the first; 1.5 is
    // not a whole number, and null is neither name nor number.
    for (const nlohmann::json& bad : {nlohmann::json("outback"), nlohmann::json(kEaseCount),
                                      nlohmann::json(-1), nlohmann::json(1.5), nlohmann::json(nullptr)}) {
        try {
            ReadEase(bad);
            ADD_FAILURE() << "accepted " << bad.dump();
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Scenes/Main.json: /Canvas/WinPanel: WinPanel._rotateEase"),
                      std::string::npos)
                << message;
            // The message has to quote a valid name as an example; it cannot come from echoing the
            // input, whose "outback" differs in case.
            EXPECT_NE(message.find("\"OutBack\""), std::string::npos) << message;
        }
    }
}

}  // namespace
