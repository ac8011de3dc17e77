#pragma once
// The full-screen panels, one shown at a time; the numbers are stored in the scene.
#include <cstdint>
#include <string_view>

enum class PanelType : std::int32_t {
    Game = 0,
    Lose = 1,
    Win = 2,
    Start = 3,
};

inline constexpr PanelType kAllPanelTypes[] = {PanelType::Game, PanelType::Lose, PanelType::Win,
                                               PanelType::Start};

// The panel's name as the event log writes it ("Game", "Lose", "Win", "Start").
constexpr std::string_view PanelTypeName(PanelType type) {
    switch (type) {
        case PanelType::Game:
            return "Game";
        case PanelType::Lose:
            return "Lose";
        case PanelType::Win:
            return "Win";
        case PanelType::Start:
            return "Start";
    }
    return "?";
}
