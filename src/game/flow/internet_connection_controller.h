#pragma once
// Watches the network: while the game may show it, the no-internet pop-up opens when a
// periodic check finds the device offline. The pop-up stops game time, so no further
// check runs while it is shown.
#include <functional>

#include "engine/core/routine.h"
#include "engine/data/type_description.h"
#include "engine/device/device.h"
#include "game/flow/singleton.h"

class InternetConnectionController : public Singleton<InternetConnectionController> {
public:
    // Starts the watcher; once, at start-up. The first check is one interval later.
    void Initialize();
    // True unless the device reports no network at all (carrier data or local network both count).
    static bool HasConnection();
    // Test seam: where HasConnection asks (the device by default; an empty function restores it).
    static void SetReachabilitySourceForTesting(std::function<engine::NetworkReachability()> source);

    static void Describe(engine::Describer<InternetConnectionController>& d) {
        d.Field("_checkDelay", &InternetConnectionController::_checkDelay);
    }

private:
    engine::Routine CheckConnectionRoutine();
    static bool ShouldWatch();  // the config switch is on and the no-ads purchase is absent

    float _checkDelay = 0.0f;  // seconds of game time between checks, set in the scene
};
