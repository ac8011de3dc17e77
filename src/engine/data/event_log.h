#pragma once
// The machine-readable log of what happened in a run (`--log FILE`): one JSON object
// a line, {"t": <game seconds>, "frame": <n>, "event": "<name>", ...fields}. Tests,
// balancing tools and players' scripts read it, so event names and fields are a contract.
// A log that cannot be written (a full disk) is not dropped in silence: Failure() says why,
// and the application ends the run as a failure.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class EventLog {
public:
    // Starts writing to a file (truncated); returns false with a message on stderr when it cannot.
    // Clears an earlier Failure().
    static bool Open(const std::filesystem::path& file);
    // Closes the file; false when any record failed to reach it (closing included), Failure() says why.
    // True when no file is open.
    static bool Close();
    static bool IsOpen();
    // Appends one line; does nothing while no log is open. Flushed at once so a crash keeps it.
    // After a failed write the file gets no more records (the listener still does).
    static void Write(std::string_view event, const nlohmann::json& fields = nlohmann::json::object());
    // Why the open log could not be written, naming the file; nullopt while all is well.
    static std::optional<std::string> Failure();
    // Also hands every record to a listener (tests read events without a file).
    static void SetListener(std::function<void(const nlohmann::json&)> listener);
};

}  // namespace engine
