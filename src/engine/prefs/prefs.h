#pragma once
// The game's key-value preference store: integer, float and string entries kept in
// memory and written to one JSON file on Flush(), atomically, so a crash or a power
// cut during a save leaves either the old file or the new one, never a broken one.
// Responsible for: typed entries (a key keeps the type it was last written with),
// loading what can be trusted from a damaged file and keeping the original aside, refusing
// any path that is not a regular file (or a link to one), and the atomic save.
// One store per process; main thread only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/event.h"

namespace engine {

class Prefs {
public:
    // Steps of a save, named so a test can make one of them fail.
    enum class SaveStep { CreateTemp, WriteTemp, SyncTemp, Rename, SyncFolder };

    // Replaces the store with the contents of `file` and returns true when it was read as it
    // stands (a missing file in an existing folder gives an empty store). Otherwise returns false
    // after a message on stderr naming the file:
    // - entries that are malformed are dropped and integers beyond the int range clamped, each
    //   named by key; the rest are loaded and the original bytes are copied to
    //   "<file>.broken-<timestamp>" (the next save rewrites the file itself);
    // - a file that is no store at all (not JSON, no version) is renamed to that name instead;
    // - a folder, pipe, device or dangling link under the name, a file that cannot be read, or a
    //   missing folder: the store starts empty and saving is refused for the run (CanSave()),
    //   so nothing at the path is ever moved or overwritten. Only DefaultPath creates folders.
    // A link to a regular file is followed: its target is read and saved.
    static bool Open(std::filesystem::path file);
    // $XDG_DATA_HOME/snowroll/prefs.json, else ~/.local/share/snowroll/prefs.json; the folder
    // is created when missing (a failure is reported on stderr and the path still returned).
    static std::filesystem::path DefaultPath();
    static const std::filesystem::path& Path();  // the file given to Open, empty before
    static bool CanSave();  // false before Open and while Open has refused saving to its path

    // Reads give `fallback` for a missing key and for a key stored with another type.
    static int ReadInt(const std::string& key, int fallback = 0);
    static float ReadFloat(const std::string& key, float fallback = 0.0f);
    static std::string ReadString(const std::string& key, const std::string& fallback = "");
    // Writes go to memory only; the key takes the type of this write.
    static void WriteInt(const std::string& key, int value);
    static void WriteFloat(const std::string& key, float value);
    static void WriteString(const std::string& key, std::string value);
    static bool Contains(const std::string& key);  // any type
    static void Erase(const std::string& key);     // no effect on a missing key
    static void EraseAll();
    static std::size_t Count();

    // The engine's own settings (where the desktop window was), kept in the same file apart from
    // the game's entries: the game's reads, Contains, Erase, EraseAll and Count never see them.
    static std::optional<int> ReadAppInt(const std::string& key);
    static void WriteAppInt(const std::string& key, int value);  // memory only, like the game's writes

    // Writes the whole store to Path() atomically (temporary file in the same folder, fsync,
    // rename, fsync of the folder). On failure prints why, leaves the old file as it was and
    // returns false; the store in memory is untouched either way. Raises Saved on success.
    // While saving is refused it prints the reason and returns false without touching the path;
    // it never creates folders.
    static bool Flush();

    static inline Event<> Saved;  // after each successful Flush

    // Cumulative cost of saving since the process started, for benchmarks: calls of Flush and
    // wall-clock seconds spent inside them, failed calls included. Two clock reads per flush.
    struct FlushStats {
        std::uint64_t flushes = 0;
        double seconds = 0.0;
    };
    static FlushStats Stats();

    // Test seam: makes the given step of every following save fail (nullopt: none).
    static void FailSaveStepForTesting(std::optional<SaveStep> step);
    // Test seam: makes every following Open fail to read an existing file with this errno.
    static void FailReadForTesting(std::optional<int> error);
};

}  // namespace engine
