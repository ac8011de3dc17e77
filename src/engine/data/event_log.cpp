/*
 * Writes events as JSON lines to a file, to a listener, or to both. Open clears the remembered
 * failure, Write stamps each record with the current world's clock, and Close reports whether any
 * record was lost. The first failure is kept until the next Open, so it can still be read after
 * Close.
 */
#include "engine/data/event_log.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "engine/core/world.h"

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
std::unique_ptr<std::FILE, FileCloser> g_file;
std::filesystem::path g_path;
std::optional<std::string> g_failure;
std::function<void(const nlohmann::json&)> g_listener;

void NoteFailure(int error) {
    if (g_failure) return;  // the first cause is the one worth reading
    g_failure = "cannot write the event log " + g_path.string() + ": " + std::strerror(error);
}

}  // namespace

bool EventLog::Open(const std::filesystem::path& file) {
    g_failure.reset();
    g_path = file;
    g_file.reset(std::fopen(file.c_str(), "w"));
    if (!g_file) {
        std::cerr << "snowroll: cannot write the event log " << file << "\n";
        return false;
    }
    return true;
}

bool EventLog::Close() {
    if (!g_file) return true;  // nothing open: an earlier log's failure was reported at its own close
    // Cleared so that an error left by an earlier call is not blamed on this one; EIO stands in
    // when the library sets none.
    errno = 0;
    // Released first because fclose ends the stream even when it fails; a pointer still owned
    // would be closed twice.
    const int result = std::fclose(g_file.release());
    if (result != 0) NoteFailure(errno != 0 ? errno : EIO);
    return !g_failure;
}

bool EventLog::IsOpen() {
    return g_file != nullptr || static_cast<bool>(g_listener);
}

std::optional<std::string> EventLog::Failure() {
    return g_failure;
}

void EventLog::Write(std::string_view event, const nlohmann::json& fields) {
    if (!g_file && !g_listener) return;
    nlohmann::json record = nlohmann::json::object();
    const World* world = World::Current();
    record["t"] = world ? world->GetClock().GameSeconds() : 0.0;
    record["frame"] = world ? world->GetClock().FrameCount() : 0;
    record["event"] = std::string(event);
    // Copied after the standard keys, so a field called "t", "frame" or "event" replaces the
    // stamped value.
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    if (g_listener) g_listener(record);
    if (!g_file || g_failure) return;
    // A name read from a file may hold bytes that are not UTF-8; the line keeps a stand-in for them.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), g_file.get()) == line.size();
    // A full disk may show only at the flush, since fwrite can stop at the buffer. After a short
    // write the flush is skipped, which keeps the errno of the write.
    if (!written || std::fflush(g_file.get()) != 0) NoteFailure(errno != 0 ? errno : EIO);
}

void EventLog::SetListener(std::function<void(const nlohmann::json&)> listener) {
    g_listener = std::move(listener);
}

}  // namespace engine
