#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <variant>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/prefs/prefs_text.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

struct Store {
    PrefsEntries entries;
    fs::path path;    // as given to Open
    fs::path target;  // the file read and written: the path, or the file its link points to
    // Non-empty while saving is refused for this run, saying why; the file is then never touched.
    std::string refusal;
    std::optional<Prefs::SaveStep> failStep;
    std::optional<int> failReadError;
    Prefs::FlushStats stats;
    std::map<std::string, int> app;  // the engine's settings, apart from the game's entries
};

Store& TheStore() {
    static Store store;
    return store;
}

// ---- Opening ----

const char* KindOf(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

// Stops every save to the store's path for this run; whatever is there stays as it is.
bool Refuse(std::string reason) {
    Store& store = TheStore();
    std::cerr << "prefs: " << store.path.string() << ": " << reason
              << "; it is left untouched and this run will not save\n";
    store.refusal = std::move(reason);
    return false;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// "<file>.broken-<timestamp>", with a counter when that name is already taken.
fs::path FreeBrokenName(const fs::path& file) {
    const std::string base = file.string() + ".broken-" + Timestamp();
    fs::path name = base;
    std::error_code error;
    for (int n = 1; fs::exists(fs::symlink_status(name, error)); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves a file that holds no store at all aside; the next save starts a fresh one.
void MoveAside(const fs::path& file, const std::string& reason) {
    const fs::path target = FreeBrokenName(file);
    std::error_code error;
    fs::rename(file, target, error);
    if (error) {
        std::cerr << "prefs: " << file.string() << " could not be read (" << reason << "); moving it to "
                  << target.string() << " failed: " << error.message() << "; starting from defaults\n";
        return;
    }
    std::cerr << "prefs: " << file.string() << " could not be read (" << reason << "); moved it to "
              << target.string() << " and starting from defaults\n";
}

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Closes a descriptor when its scope ends, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Close() {
        if (m_fd < 0) return true;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

private:
    int m_fd;
};

// Keeps the original bytes of a file from which entries were dropped or changed, under a new
// name and exclusively created, so the next save may rewrite the file itself.
void KeepBrokenCopy(const fs::path& file, const std::string& text) {
    fs::path copy = FreeBrokenName(file);
    FileDescriptor out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    const bool kept = out.Get() >= 0 && WriteAll(out.Get(), text) && ::fsync(out.Get()) == 0 && out.Close();
    if (kept) {
        std::cerr << "prefs: " << file.string() << ": the other entries are loaded; the original is kept as "
                  << copy.string() << "\n";
        return;
    }
    const int error = errno;
    out.Close();
    ::unlink(copy.c_str());
    std::cerr << "prefs: " << file.string() << ": the other entries are loaded; keeping the original as "
              << copy.string() << " failed: " << std::strerror(error) << "\n";
}

enum class ReadOutcome { Read, Missing, Failed };

// Reads a regular file whole. A pipe or device swapped in after the check is refused, never
// waited on; any other failure refuses saves, since the next save would wipe what it holds.
ReadOutcome ReadRegularFile(const fs::path& file, std::string& text) {
    const Store& store = TheStore();
    errno = store.failReadError.value_or(0);
    FileDescriptor in(
        store.failReadError ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (in.Get() < 0) {
        if (errno == ENOENT) return ReadOutcome::Missing;
        Refuse(std::string("could not be read: ") + std::strerror(errno));
        return ReadOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        Refuse("is not a regular file");
        return ReadOutcome::Failed;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got == 0) return ReadOutcome::Read;
        if (got < 0) {
            if (errno == EINTR) continue;
            Refuse(std::string("could not be read: ") + std::strerror(errno));
            return ReadOutcome::Failed;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Finds the file to use for `path`, or refuses saving: only a regular file, or a link to one,
// is ever read, written or moved. Returns false when saving was refused.
bool ResolveTarget(Store& store) {
    std::error_code error;
    const fs::file_status link = fs::symlink_status(store.path, error);
    const bool absent = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    if (error && !absent) return Refuse("could not be examined: " + error.message());
    if (!fs::exists(link)) {
        // A first run: the folder must already be there; only the default location's is created.
        const fs::path folder = store.path.has_parent_path() ? store.path.parent_path() : ".";
        if (!fs::is_directory(folder, error)) return Refuse("its folder " + folder.string() + " is missing");
        return true;
    }
    const fs::file_status status = fs::status(store.path, error);
    if (fs::is_symlink(link) && !fs::exists(status)) return Refuse("is a link to nothing");
    if (!fs::is_regular_file(status)) return Refuse(std::string("is ") + KindOf(status));
    if (fs::is_symlink(link)) {
        fs::path real = fs::canonical(store.path, error);
        if (error) return Refuse("its link could not be followed: " + error.message());
        store.target = std::move(real);
    }
    return true;
}

// ---- Saving ----

const char* StepName(Prefs::SaveStep step) {
    switch (step) {
        case Prefs::SaveStep::CreateTemp:
            return "creating the temporary file";
        case Prefs::SaveStep::WriteTemp:
            return "writing the temporary file";
        case Prefs::SaveStep::SyncTemp:
            return "syncing the temporary file";
        case Prefs::SaveStep::Rename:
            return "replacing the old file";
        case Prefs::SaveStep::SyncFolder:
            return "syncing the folder";
    }
    return "saving";
}

bool Injected(Prefs::SaveStep step) {
    if (TheStore().failStep != step) return false;
    errno = EIO;
    return true;
}

bool ReportSaveFailure(const fs::path& file, Prefs::SaveStep step, int error) {
    const char* outcome = step == Prefs::SaveStep::SyncFolder
                              ? "the new file is in place but may not survive a power cut"
                              : "the previous file is kept";
    std::cerr << "prefs: could not save " << file.string() << " (" << StepName(step)
              << "): " << std::strerror(error) << "; " << outcome << "\n";
    return false;
}

// Something other than a regular file may have taken the name since Open; a rename would
// replace it, so the save stops instead.
bool TargetStillSafe(const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (!fs::exists(status) || fs::is_regular_file(status)) return true;
    std::cerr << "prefs: nothing saved: " << target.string() << " is now " << KindOf(status)
              << "; it is left untouched\n";
    return false;
}

// Adds the wall time of one flush to the store's statistics, whichever way the flush returns.
class FlushTimer {
public:
    explicit FlushTimer(Prefs::FlushStats& stats)
        : m_stats(stats), m_start(std::chrono::steady_clock::now()) {}
    ~FlushTimer() {
        ++m_stats.flushes;
        m_stats.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    FlushTimer(const FlushTimer&) = delete;
    FlushTimer& operator=(const FlushTimer&) = delete;

private:
    Prefs::FlushStats& m_stats;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace

bool Prefs::Open(std::filesystem::path file) {
    Store& store = TheStore();
    store.entries.clear();
    store.app.clear();
    store.refusal.clear();
    store.path = std::move(file);
    store.target = store.path;
    if (store.path.empty()) return true;  // nothing to read; Flush reports that nothing was opened
    if (!ResolveTarget(store)) return false;

    std::string text;
    switch (ReadRegularFile(store.target, text)) {
        case ReadOutcome::Missing:
            return true;  // no file yet: a first run
        case ReadOutcome::Failed:
            return false;
        case ReadOutcome::Read:
            break;
    }
    try {
        PrefsText::Parsed parsed = PrefsText::Parse(text);
        store.entries = std::move(parsed.entries);
        store.app = std::move(parsed.app);
        if (parsed.problems.empty()) return true;
        for (const std::string& problem : parsed.problems)
            std::cerr << "prefs: " << store.target.string() << ": " << problem << "\n";
        KeepBrokenCopy(store.target, text);
        return false;
    } catch (const PrefsText::Unreadable& unreadable) {
        store.entries.clear();
        store.app.clear();
        MoveAside(store.target, unreadable.what());
        return false;
    }
}

std::filesystem::path Prefs::DefaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory rules say a relative value is to be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    const fs::path folder = base / "snowroll";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) std::cerr << "prefs: could not create " << folder.string() << ": " << error.message() << "\n";
    return folder / "prefs.json";
}

const std::filesystem::path& Prefs::Path() {
    return TheStore().path;
}

bool Prefs::CanSave() {
    const Store& store = TheStore();
    return !store.path.empty() && store.refusal.empty();
}

int Prefs::ReadInt(const std::string& key, int fallback) {
    const auto& entries = TheStore().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float Prefs::ReadFloat(const std::string& key, float fallback) {
    const auto& entries = TheStore().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string Prefs::ReadString(const std::string& key, const std::string& fallback) {
    const auto& entries = TheStore().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return fallback;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : fallback;
}

void Prefs::WriteInt(const std::string& key, int value) {
    TheStore().entries[key] = value;
}
void Prefs::WriteFloat(const std::string& key, float value) {
    TheStore().entries[key] = value;
}
void Prefs::WriteString(const std::string& key, std::string value) {
    TheStore().entries[key] = std::move(value);
}

bool Prefs::Contains(const std::string& key) {
    return TheStore().entries.count(key) > 0;
}
void Prefs::Erase(const std::string& key) {
    TheStore().entries.erase(key);
}
void Prefs::EraseAll() {
    TheStore().entries.clear();
}
std::size_t Prefs::Count() {
    return TheStore().entries.size();
}

std::optional<int> Prefs::ReadAppInt(const std::string& key) {
    const auto& app = TheStore().app;
    const auto it = app.find(key);
    if (it == app.end()) return std::nullopt;
    return it->second;
}
void Prefs::WriteAppInt(const std::string& key, int value) {
    TheStore().app[key] = value;
}

bool Prefs::Flush() {
    Store& store = TheStore();
    const FlushTimer timer(store.stats);
    if (store.path.empty()) {
        std::cerr << "prefs: nothing saved: no preference file has been opened\n";
        return false;
    }
    if (!store.refusal.empty()) {
        std::cerr << "prefs: nothing saved: " << store.path.string() << ": " << store.refusal << "\n";
        return false;
    }
    const fs::path& file = store.target;
    if (!TargetStillSafe(file)) return false;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";

    const std::string text = PrefsText::Serialize(store.entries, store.app);
    const fs::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
    FileDescriptor out(Injected(SaveStep::CreateTemp)
                           ? -1
                           : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.Get() < 0) return ReportSaveFailure(file, SaveStep::CreateTemp, errno);

    auto abandon = [&](SaveStep step) {
        const int error = errno;
        out.Close();
        ::unlink(temp.c_str());
        return ReportSaveFailure(file, step, error);
    };
    if (Injected(SaveStep::WriteTemp) || !WriteAll(out.Get(), text)) return abandon(SaveStep::WriteTemp);
    if (Injected(SaveStep::SyncTemp) || ::fsync(out.Get()) != 0) return abandon(SaveStep::SyncTemp);
    if (!out.Close()) return abandon(SaveStep::WriteTemp);
    if (Injected(SaveStep::Rename) || ::rename(temp.c_str(), file.c_str()) != 0)
        return abandon(SaveStep::Rename);

    // The rename is durable only once the folder entry itself reaches the disk.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Injected(SaveStep::SyncFolder) || dir.Get() < 0 || ::fsync(dir.Get()) != 0)
        return ReportSaveFailure(file, SaveStep::SyncFolder, errno);

#ifdef __EMSCRIPTEN__
    // In a browser the file system lives in memory: copy it to IndexedDB, or a reload loses it.
    // The copy is asynchronous; the page reports a failure of it.
    // clang-format off: the JavaScript body must keep its tokens as written
    EM_ASM({
        if (typeof window != 'undefined' && window.snowroll && window.snowroll.syncPrefs) {
            window.snowroll.syncPrefs();
        } else {
            FS.syncfs(
                false, function(error) {
                    if (error) err('prefs: could not store the progress: ' + error);
                });
        }
    });
    // clang-format on
#endif
    Saved.Raise();
    return true;
}

Prefs::FlushStats Prefs::Stats() {
    return TheStore().stats;
}

void Prefs::FailSaveStepForTesting(std::optional<SaveStep> step) {
    TheStore().failStep = step;
}

void Prefs::FailReadForTesting(std::optional<int> error) {
    TheStore().failReadError = error;
}

}  // namespace engine
