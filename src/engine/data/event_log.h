#pragma once
// The machine-readable log of what happened in a run (`--log FILE`): one JSON object
// a line, {"t": <game seconds>, "frame": <n>, "event": "<name>", ...fields}. Tests,
// balancing tools and players' scripts read it, so event names and fields are a contract.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class EventLog {
public:
    // Starts writing to a file (truncated); returns false with a message on stderr when it cannot.
    static bool Open(const std::filesystem::path& file);
    static void Close();
    static bool IsOpen();
    // Appends one line; does nothing while no log is open. Flushed at once so a crash keeps it.
    static void Write(std::string_view event, const nlohmann::json& fields = nlohmann::json::object());
    // Also hands every record to a listener (tests read events without a file).
    static void SetListener(std::function<void(const nlohmann::json&)> listener);
};

}  // namespace engine
