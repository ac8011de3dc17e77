// Easing curves shared by tweens, sequences and camera blends, and their names in data files.
// Header-only so that layers which blend values (the camera director) use it without linking tweens;
// it also teaches the data reader to read an Ease field, so every file that sees Ease reads it alike.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/type_description.h"

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace ease_detail {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kBack = 1.70158f;             // overshoot of about 10 %
inline constexpr float kBackInOut = kBack * 1.525f;  // same overshoot when split in two halves
inline constexpr float kElastic = 2.0f * kPi / 3.0f;
inline constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In and in-out curves built from an out curve, so every family has exact ends.
template <typename Out>
float InFromOut(float t, Out out) {
    return 1.0f - out(1.0f - t);
}

inline float Power(float t, int power) {
    float r = 1.0f;
    for (int i = 0; i < power; ++i) r *= t;
    return r;
}

inline float InPower(float t, int power) {
    return Power(t, power);
}
inline float OutPower(float t, int power) {
    return 1.0f - Power(1.0f - t, power);
}
inline float InOutPower(float t, int power) {
    if (t < 0.5f) return Power(2.0f * t, power) * 0.5f;
    return 1.0f - Power(2.0f - 2.0f * t, power) * 0.5f;
}

inline constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

}  // namespace ease_detail

inline constexpr int kEaseCount = static_cast<int>(ease_detail::kNames.size());
static_assert(kEaseCount == static_cast<int>(Ease::InOutBounce) + 1, "every ease needs a name");

// Eased progress for t in [0, 1] (clamped outside it); 0 maps to 0 and 1 to 1 for every ease,
// while back and elastic may leave [0, 1] in between.
inline float EaseValue(Ease ease, float t) {
    using namespace ease_detail;
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                            : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) * 0.5f;
        case Ease::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBackInOut;
            if (t < 0.5f) return (2.0f * t) * (2.0f * t) * ((c + 1.0f) * 2.0f * t - c) * 0.5f;
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
        }
        case Ease::InElastic:
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) *
                                  0.5f
                            : std::pow(2.0f, -20.0f * t + 10.0f) *
                                      std::sin((20.0f * t - 11.125f) * kElasticInOut) * 0.5f +
                                  1.0f;
        case Ease::InBounce:
            return InFromOut(t, OutBounce);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    return t;
}

// The ease a data file names ("OutBack"), or nothing when the name is unknown (names are case-sensitive).
inline std::optional<Ease> EaseFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i) {
        if (ease_detail::kNames[static_cast<size_t>(i)] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

// The name data files use for an ease; the inverse of EaseFromName.
inline std::string_view EaseName(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    return index < ease_detail::kNames.size() ? ease_detail::kNames[index] : std::string_view{};
}

// An Ease field in a data file: the ease's name ("OutBack"), or its position in the list for scenes that
// store enumerations as numbers. Anything else fails with the file, object and field.
template <>
struct FieldTraits<Ease> {
    static void Read(const nlohmann::json& j, Ease& out, ReadContext& ctx) {
        if (j.is_string()) {
            if (const auto ease = EaseFromName(j.get<std::string>())) {
                out = *ease;
                return;
            }
        } else if (j.is_number_integer()) {
            const auto index = j.get<long long>();
            if (index >= 0 && index < kEaseCount) {
                out = static_cast<Ease>(index);
                return;
            }
        }
        ctx.Fail("expected the name of an ease such as \"OutBack\" or \"InOutSine\"", j);
    }
};

}  // namespace engine
