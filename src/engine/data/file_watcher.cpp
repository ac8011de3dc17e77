/*
 * Detects file changes by comparing stamps between polls. Watch takes the baseline, and Poll
 * returns a file once its stamp has held still for two polls in a row and differs from the last
 * one reported. m_files and m_entries run in parallel, so both must grow together.
 */
#include "engine/data/file_watcher.h"

#include <algorithm>

namespace engine {

void FileWatcher::Watch(std::vector<std::filesystem::path> files) {
    m_files.clear();
    m_entries.clear();
    for (std::filesystem::path& file : files) {
        // Paths are compared as written, so a/b and a/./b are watched as two files.
        if (std::find(m_files.begin(), m_files.end(), file) != m_files.end()) continue;
        const Stamp now = StampOf(file);
        m_files.push_back(std::move(file));
        m_entries.push_back({now, now});
    }
}

std::vector<std::filesystem::path> FileWatcher::Poll() {
    std::vector<std::filesystem::path> settled;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        Entry& entry = m_entries[i];
        const Stamp now = StampOf(m_files[i]);
        const bool resting = now == entry.seen;
        entry.seen = now;
        // If a size goes from 10 to 20, the first Poll sees movement, the second returns the file
        // and the third is quiet. A file back at its reported stamp before it settles is not
        // returned.
        if (!resting || now == entry.reported) continue;
        entry.reported = now;
        settled.push_back(m_files[i]);
    }
    return settled;
}

bool FileWatcher::AnyChanged() const {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (!(StampOf(m_files[i]) == m_entries[i].reported)) return true;
    }
    return false;
}

FileWatcher::Stamp FileWatcher::StampOf(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // A missing file gets the default stamp, so deletion and creation settle and are reported like
    // an edit.
    if (error || !std::filesystem::exists(status)) return {};
    Stamp stamp;
    stamp.exists = true;
    stamp.modified = std::filesystem::last_write_time(file, error);
    if (error) stamp.modified = {};
    if (std::filesystem::is_regular_file(status)) {
        stamp.sizeBytes = std::filesystem::file_size(file, error);
        if (error) stamp.sizeBytes = 0;
    }
    return stamp;
}

}  // namespace engine
