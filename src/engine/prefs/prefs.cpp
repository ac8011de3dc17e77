#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

namespace engine {

namespace {

constexpr int kFormatVersion = 1;

using Value = std::variant<int, float, std::string>;

struct Store {
    std::map<std::string, Value> entries;  // sorted: the file lists keys in a stable order
    std::filesystem::path path;
    std::optional<Prefs::SaveStep> failStep;
    Prefs::FlushStats stats;
};

Store& TheStore() {
    static Store store;
    return store;
}

// A reason the file is not a store; caught by Open, which moves the file aside.
struct Unreadable {
    std::string reason;
};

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

// Non-finite floats have no JSON number form; they are kept as these words so they survive.
nlohmann::json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return static_cast<double>(value);
}

float FloatFromJson(const std::string& key, const nlohmann::json& j) {
    if (j.is_number()) return j.get<float>();
    if (j == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (j == "inf") return std::numeric_limits<float>::infinity();
    if (j == "-inf") return -std::numeric_limits<float>::infinity();
    throw Unreadable{"floats." + key + ": expected a number, got " + j.dump()};
}

int IntFromJson(const std::string& key, const nlohmann::json& j) {
    if (j.is_number_integer()) {
        const auto wide = j.get<long long>();
        if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max())
            return static_cast<int>(wide);
    }
    throw Unreadable{"ints." + key + ": expected a 32-bit whole number, got " + j.dump()};
}

const nlohmann::json* Section(const nlohmann::json& root, const char* name) {
    auto it = root.find(name);
    if (it == root.end()) return nullptr;
    if (!it->is_object()) throw Unreadable{std::string(name) + ": expected an object of entries"};
    return &*it;
}

std::map<std::string, Value> ParseStore(const std::string& text) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw Unreadable{e.what()};
    }
    if (!root.is_object()) throw Unreadable{"expected a JSON object"};
    auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer()) throw Unreadable{"no \"version\" number"};
    if (version->get<long long>() > kFormatVersion)
        throw Unreadable{"version " + version->dump() + " is newer than this game reads (" +
                         std::to_string(kFormatVersion) + ")"};

    std::map<std::string, Value> entries;
    if (const auto* ints = Section(root, "ints"))
        for (const auto& [key, j] : ints->items()) entries[key] = IntFromJson(key, j);
    if (const auto* floats = Section(root, "floats"))
        for (const auto& [key, j] : floats->items()) {
            if (entries.count(key)) throw Unreadable{"floats." + key + ": the key is listed twice"};
            entries[key] = FloatFromJson(key, j);
        }
    if (const auto* strings = Section(root, "strings"))
        for (const auto& [key, j] : strings->items()) {
            if (!j.is_string()) throw Unreadable{"strings." + key + ": expected a string, got " + j.dump()};
            if (entries.count(key)) throw Unreadable{"strings." + key + ": the key is listed twice"};
            entries[key] = j.get<std::string>();
        }
    return entries;
}

std::string SerializeStore(const std::map<std::string, Value>& entries) {
    nlohmann::json ints = nlohmann::json::object();
    nlohmann::json floats = nlohmann::json::object();
    nlohmann::json strings = nlohmann::json::object();
    for (const auto& [key, value] : entries) {
        if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
        if (const float* f = std::get_if<float>(&value)) floats[key] = FloatToJson(*f);
        if (const std::string* s = std::get_if<std::string>(&value)) strings[key] = *s;
    }
    nlohmann::json root = nlohmann::json::object();
    root["version"] = kFormatVersion;
    root["ints"] = std::move(ints);
    root["floats"] = std::move(floats);
    root["strings"] = std::move(strings);
    return root.dump(2) + "\n";
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves an unreadable file aside under a name no earlier broken file has taken.
void MoveAside(const std::filesystem::path& file, const std::string& reason) {
    const std::string base = file.string() + ".broken-" + Timestamp();
    std::filesystem::path target = base;
    for (int n = 1; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code error;
    std::filesystem::rename(file, target, error);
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

// Closes a descriptor when the save leaves its scope, whichever way it leaves.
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

bool Injected(Prefs::SaveStep step) {
    if (TheStore().failStep != step) return false;
    errno = EIO;
    return true;
}

bool ReportSaveFailure(const std::filesystem::path& file, Prefs::SaveStep step, int error) {
    const char* outcome = step == Prefs::SaveStep::SyncFolder
                              ? "the new file is in place but may not survive a power cut"
                              : "the previous file is kept";
    std::cerr << "prefs: could not save " << file.string() << " (" << StepName(step)
              << "): " << std::strerror(error) << "; " << outcome << "\n";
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
    store.path = std::move(file);

    std::error_code error;
    const auto status = std::filesystem::status(store.path, error);
    if (!std::filesystem::exists(status)) return true;  // no file yet: a first run
    // Whatever sits under the name is kept aside rather than overwritten by the next save.
    if (!std::filesystem::is_regular_file(status)) {
        MoveAside(store.path, "not a regular file");
        return false;
    }
    std::ifstream in(store.path, std::ios::binary);
    if (!in) {
        MoveAside(store.path, std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    try {
        store.entries = ParseStore(text.str());
        return true;
    } catch (const Unreadable& unreadable) {
        store.entries.clear();
        MoveAside(store.path, unreadable.reason);
        return false;
    }
}

std::filesystem::path Prefs::DefaultPath() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base-directory rules say a relative value is to be ignored.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : ".";
        }
        base = std::filesystem::path(home) / ".local" / "share";
    }
    const std::filesystem::path folder = base / "snowroll";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) std::cerr << "prefs: could not create " << folder.string() << ": " << error.message() << "\n";
    return folder / "prefs.json";
}

const std::filesystem::path& Prefs::Path() {
    return TheStore().path;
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

bool Prefs::Flush() {
    Store& mutableStore = TheStore();
    const FlushTimer timer(mutableStore.stats);
    const Store& store = mutableStore;
    const std::filesystem::path& file = store.path;
    if (file.empty()) {
        std::cerr << "prefs: nothing saved: no preference file has been opened\n";
        return false;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);

    const std::string text = SerializeStore(store.entries);
    const std::filesystem::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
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

    Saved.Raise();
    return true;
}

Prefs::FlushStats Prefs::Stats() {
    return TheStore().stats;
}

void Prefs::FailSaveStepForTesting(std::optional<SaveStep> step) {
    TheStore().failStep = step;
}

}  // namespace engine
