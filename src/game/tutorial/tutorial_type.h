#pragma once
// The kinds of hand hint; the numbers are stored in the scene, so they never change.
#include <cstdint>
#include <string_view>

#include "engine/data/type_description.h"

enum class TutorialType : std::int32_t {
    Tap = 0,
    Swipe = 1,
    Drag = 2,
};

inline constexpr TutorialType kAllTutorialTypes[] = {TutorialType::Tap, TutorialType::Swipe,
                                                     TutorialType::Drag};

// The kind's name as the event log and error messages write it ("Tap", "Swipe", "Drag").
constexpr std::string_view TutorialTypeName(TutorialType type) {
    switch (type) {
        case TutorialType::Tap:
            return "Tap";
        case TutorialType::Swipe:
            return "Swipe";
        case TutorialType::Drag:
            return "Drag";
    }
    return "?";
}

// A kind in a data file: 0, 1 or 2 (or its name); anything else is a data error naming the field.
template <>
struct engine::FieldTraits<TutorialType> {
    static void Read(const nlohmann::json& j, TutorialType& out, ReadContext& ctx) {
        for (TutorialType type : kAllTutorialTypes) {
            if ((j.is_number_integer() && j.get<std::int64_t>() == static_cast<std::int64_t>(type)) ||
                (j.is_string() && j.get<std::string>() == TutorialTypeName(type))) {
                out = type;
                return;
            }
        }
        ctx.Fail("expected a hint kind: 0 (Tap), 1 (Swipe) or 2 (Drag)", j);
    }
};
