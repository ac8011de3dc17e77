#pragma once
// The game's switches and limits as the designers set them in the scene; read only,
// never stored in the preferences.
#include "engine/app/application.h"
#include "engine/data/type_description.h"
#include "game/flow/singleton.h"

class GameConfig : public Singleton<GameConfig> {
public:
    // The screens' extra-reward layouts: the scene's switch, or --ads-layout on the command line.
    bool AdsAvailable() const { return _adsAvailable || engine::Application::Options().adsLayout; }
    bool InternetCheckerAvailable() const {
        return _internetCheckerAvailable;
    }                                                           // the connection watcher may run
    int Upgrade1MaxLevel() const { return _upgrade1MaxLevel; }  // highest growth-rate upgrade level
    int Upgrade2MaxLevel() const { return _upgrade2MaxLevel; }  // highest durability upgrade level
    int Upgrade3MaxLevel() const { return _upgrade3MaxLevel; }  // highest income upgrade level

    static void Describe(engine::Describer<GameConfig>& d) {
        d.Field("_adsAvailable", &GameConfig::_adsAvailable)
            .Field("_internetCheckerAvailable", &GameConfig::_internetCheckerAvailable)
            .Field("_upgrade1MaxLevel", &GameConfig::_upgrade1MaxLevel)
            .Field("_upgrade2MaxLevel", &GameConfig::_upgrade2MaxLevel)
            .Field("_upgrade3MaxLevel", &GameConfig::_upgrade3MaxLevel);
    }

private:
    bool _adsAvailable = false;
    bool _internetCheckerAvailable = false;
    int _upgrade1MaxLevel = 0;
    int _upgrade2MaxLevel = 0;
    int _upgrade3MaxLevel = 0;
};
