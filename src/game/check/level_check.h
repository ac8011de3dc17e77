#pragma once
// The game's part of `snowroll --check`: the level list of the scene, every level file and look,
// the object pool's kinds, and each level built for a few frames and held to LevelRules.
#include <string>
#include <vector>

#include "engine/app/check_runner.h"

class LevelCheck {
public:
    // Runs every game rule through the session; throws CommandLineError for a level name given
    // after --check that neither the scene lists nor a level file has.
    static void Run(engine::CheckRunner::Session& session);

    static constexpr int kFrames = 10;  // frames each level runs before its objects are inspected

private:
    // GameController._levels of the scene file, with the path of the object that holds it; empty
    // (and reported) when the scene has none.
    static std::vector<std::string> SceneLevels(engine::CheckRunner::Session& session,
                                                std::string& holderPath);
    static void CheckLevelFiles(engine::CheckRunner::Session& session,
                                const std::vector<std::string>& listed);
    static void CheckPool(engine::CheckRunner::Session& session);
    static std::vector<std::string> Selected(engine::CheckRunner::Session& session,
                                             const std::vector<std::string>& listed);
};
