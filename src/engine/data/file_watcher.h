#pragma once
// Notices when files on disk change, by polling their modification time and size: portable
// (the web build has no change notifications) and cheap for the few dozen files a level reads.
// Responsible for: the set of watched files, a stamp of each (missing counts as a state of its
// own), and holding a change back until the file has stopped changing, so a save caught half
// written is not reported before the editor has finished.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

class FileWatcher {
public:
    // Replaces the watched set (duplicates are dropped) and stamps each file as it is now, so
    // only later changes are reported.
    void Watch(std::vector<std::filesystem::path> files);
    const std::vector<std::filesystem::path>& Files() const { return m_files; }  // in the order given

    // Stamps every file again; a few stat calls per file. Returns the files whose changes have
    // settled: changed since they were last reported (or watched) and unchanged since the previous
    // Poll. A file rewritten on every poll is reported once it rests.
    std::vector<std::filesystem::path> Poll();
    // Whether any file differs now from its last reported state, settled or not; changes nothing.
    bool AnyChanged() const;

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type modified{};
        std::uintmax_t sizeBytes = 0;

        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp reported;  // as it was when watched or last reported
        Stamp seen;      // at the last Poll
    };

    static Stamp StampOf(const std::filesystem::path& file);

    std::vector<std::filesystem::path> m_files;
    std::vector<Entry> m_entries;  // one per file, same order
};

}  // namespace engine
