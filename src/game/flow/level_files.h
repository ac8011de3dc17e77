#pragma once
// Lists the files a level's build reads, so a live reload knows what to watch: the level file,
// and every file it names (templates, materials, looks, textures), following the JSON ones for
// the files they name in turn (templates of templates, a template's materials).
#include <string>
#include <vector>

class LevelFiles {
public:
    // Paths relative to the assets folder, starting with `file` itself (".json" added when it has no
    // extension), each once, in the order first met. Any string that contains a '/' and names a file
    // under the assets folder, as given or with ".json", counts. A file that cannot be read or
    // parsed is listed but not followed: it is watched so that fixing it triggers a rebuild.
    // Reads through the resource cache, so a following build reuses what this read.
    static std::vector<std::string> ReadBy(const std::string& file);
};
