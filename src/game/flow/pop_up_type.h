#pragma once
// The pop-ups shown over the panels, any number at once; the numbers are stored in the scene.
#include <cstdint>
#include <string_view>

enum class PopUpType : std::int32_t {
    Settings = 0,
    NoInternet = 1,
    Upgrade = 2,
    Skins = 3,
};

inline constexpr PopUpType kAllPopUpTypes[] = {PopUpType::Settings, PopUpType::NoInternet, PopUpType::Upgrade,
                                               PopUpType::Skins};

// The pop-up's name as the event log writes it ("Settings", "NoInternet", "Upgrade", "Skins").
constexpr std::string_view PopUpTypeName(PopUpType type) {
    switch (type) {
        case PopUpType::Settings:
            return "Settings";
        case PopUpType::NoInternet:
            return "NoInternet";
        case PopUpType::Upgrade:
            return "Upgrade";
        case PopUpType::Skins:
            return "Skins";
    }
    return "?";
}
