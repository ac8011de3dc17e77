#pragma once
// The step both end screens take to move on: the stored level number goes up by one and
// the level controller builds that level behind the fade.
class LevelAdvance {
public:
    // Adds 1 to GameData::Level (held at the 32-bit maximum instead of wrapping), then
    // calls GameController::CreateCurrentLevel when the controller exists.
    static void NextLevel();
};
