#pragma once
// The step both end screens take to move on: the stored level number goes up by one,
// the store is saved at once (the level and the reward just paid survive a crash or a
// kill from here on) and the level controller builds that level behind the fade.
class LevelAdvance {
public:
    // Stores the level after the one played (a stored number below 1 plays as level 1, so
    // 2 follows it; held at the 32-bit maximum instead of wrapping), flushes the store, then
    // calls GameController::CreateCurrentLevel when the controller exists.
    static void NextLevel();
};
