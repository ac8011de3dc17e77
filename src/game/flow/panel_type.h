#pragma once
// The full-screen panels, one shown at a time; the numbers are stored in the scene.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/data/enum_names.h"

enum class PanelType : std::int32_t {
    Game = 0,
    Lose = 1,
    Win = 2,
    Start = 3,
};

inline constexpr PanelType kAllPanelTypes[] = {PanelType::Game, PanelType::Lose, PanelType::Win,
                                               PanelType::Start};

// The names the event log writes and data files may use instead of the numbers.
inline constexpr engine::EnumName<PanelType> kPanelTypeNames[] = {{"Game", PanelType::Game},
                                                                  {"Lose", PanelType::Lose},
                                                                  {"Win", PanelType::Win},
                                                                  {"Start", PanelType::Start}};
constexpr std::span<const engine::EnumName<PanelType>> EnumNamesOf(PanelType) {
    return kPanelTypeNames;
}

constexpr std::string_view PanelTypeName(PanelType type) {
    return engine::EnumNameOf(type);
}
