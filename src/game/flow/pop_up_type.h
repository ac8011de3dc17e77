#pragma once
// The pop-ups shown over the panels, any number at once; the numbers are stored in the scene.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/data/enum_names.h"

enum class PopUpType : std::int32_t {
    Settings = 0,
    NoInternet = 1,
    Upgrade = 2,
    Skins = 3,
    Pause = 4,
};

inline constexpr PopUpType kAllPopUpTypes[] = {PopUpType::Settings, PopUpType::NoInternet, PopUpType::Upgrade,
                                               PopUpType::Skins, PopUpType::Pause};

// The names the event log writes and data files may use instead of the numbers.
inline constexpr engine::EnumName<PopUpType> kPopUpTypeNames[] = {{"Settings", PopUpType::Settings},
                                                                  {"NoInternet", PopUpType::NoInternet},
                                                                  {"Upgrade", PopUpType::Upgrade},
                                                                  {"Skins", PopUpType::Skins},
                                                                  {"Pause", PopUpType::Pause}};
constexpr std::span<const engine::EnumName<PopUpType>> EnumNamesOf(PopUpType) {
    return kPopUpTypeNames;
}

constexpr std::string_view PopUpTypeName(PopUpType type) {
    return engine::EnumNameOf(type);
}
