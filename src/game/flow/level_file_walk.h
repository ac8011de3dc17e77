#pragma once
// Walks the files a level's build reads one at a time: the level file, then every file it names
// (templates, materials, looks, textures), following the JSON ones for the files they name in
// turn. LevelFiles lists them all at once; the level preload takes one a frame behind the fade.
#include <set>
#include <string>
#include <vector>

class LevelFileWalk {
public:
    // Starts at `file` (".json" added when it has no extension).
    explicit LevelFileWalk(const std::string& file);

    bool Done() const { return _next >= _files.size(); }
    // Reads the next file (through the resource cache, when it is JSON), queues the files it names
    // and returns its path; a file that cannot be read or parsed is returned but not followed.
    // Call only while !Done().
    std::string Step();
    // Every file met so far, each once, in the order first met.
    const std::vector<std::string>& Files() const { return _files; }

private:
    std::vector<std::string> _files;
    std::set<std::string> _looked;  // strings already tried: a level names its pieces many times
    std::size_t _next = 0;
};
