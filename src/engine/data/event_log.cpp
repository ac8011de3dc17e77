#include "engine/data/event_log.h"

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
std::function<void(const nlohmann::json&)> g_listener;

}  // namespace

bool EventLog::Open(const std::filesystem::path& file) {
    g_file.reset(std::fopen(file.c_str(), "w"));
    if (!g_file) {
        std::cerr << "snowroll: cannot write the event log " << file << "\n";
        return false;
    }
    return true;
}

void EventLog::Close() { g_file.reset(); }

bool EventLog::IsOpen() { return g_file != nullptr || static_cast<bool>(g_listener); }

void EventLog::Write(std::string_view event, const nlohmann::json& fields) {
    if (!g_file && !g_listener) return;
    nlohmann::json record = nlohmann::json::object();
    const World* world = World::Current();
    record["t"] = world ? world->GetClock().GameSeconds() : 0.0;
    record["frame"] = world ? world->GetClock().FrameCount() : 0;
    record["event"] = std::string(event);
    for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    if (g_listener) g_listener(record);
    if (!g_file) return;
    const std::string line = record.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), g_file.get());
    std::fflush(g_file.get());
}

void EventLog::SetListener(std::function<void(const nlohmann::json&)> listener) { g_listener = std::move(listener); }

}  // namespace engine
