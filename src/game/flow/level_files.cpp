/*
 * Drains a LevelFileWalk to its end and returns the list it gathered.
 */
#include "game/flow/level_files.h"

#include "game/flow/level_file_walk.h"

std::vector<std::string> LevelFiles::ReadBy(const std::string& file) {
    LevelFileWalk walk(file);
    while (!walk.Done()) walk.Step();
    return walk.Files();
}
