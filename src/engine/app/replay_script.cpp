#include "engine/app/replay_script.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/data_error.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw DataError(file + ":" + std::to_string(line) + ": " + message);
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

double ReadNumber(const nlohmann::json& record, const char* key, const std::string& file, int line) {
    const auto it = record.find(key);
    if (it == record.end()) Fail(file, line, std::string("missing \"") + key + "\"");
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        Fail(file, line, std::string("\"") + key + "\": expected a number, got " + it->dump());
    return it->get<double>();
}

ReplayScript::Kind ReadKind(const nlohmann::json& record, const std::string& file, int line) {
    const auto it = record.find("type");
    if (it == record.end()) Fail(file, line, "missing \"type\"");
    const std::string type = it->is_string() ? it->get<std::string>() : "";
    if (type == "down") return ReplayScript::Kind::Down;
    if (type == "move") return ReplayScript::Kind::Move;
    if (type == "up") return ReplayScript::Kind::Up;
    Fail(file, line, "\"type\": expected \"down\", \"move\" or \"up\", got " + it->dump());
}

int ReadFinger(const nlohmann::json& record, const std::string& file, int line) {
    const auto it = record.find("finger");
    if (it == record.end()) return 0;
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 31)
        Fail(file, line, "\"finger\": expected a whole number from 0 to 31, got " + it->dump());
    return it->get<int>();
}

}  // namespace

ReplayScript ReplayScript::Parse(std::string_view text, const std::string& file) {
    ReplayScript script;
    std::istringstream stream{std::string(text)};
    std::string lineText;
    int line = 0;
    double previous = 0.0;
    while (std::getline(stream, lineText)) {
        ++line;
        if (IsBlank(lineText)) continue;
        const nlohmann::json record = nlohmann::json::parse(lineText, nullptr, false);
        if (record.is_discarded()) Fail(file, line, "not valid JSON");
        if (!record.is_object())
            Fail(file, line, "expected an object {\"t\":…, \"type\":…, \"x\":…, \"y\":…}");
        Event event;
        event.seconds = ReadNumber(record, "t", file, line);
        if (event.seconds < 0.0) Fail(file, line, "\"t\": expected at least 0, got " + record["t"].dump());
        if (event.seconds < previous)
            Fail(file, line, "\"t\": " + record["t"].dump() + " is earlier than the line before");
        event.kind = ReadKind(record, file, line);
        event.windowPixels.x = static_cast<float>(ReadNumber(record, "x", file, line));
        event.windowPixels.y = static_cast<float>(ReadNumber(record, "y", file, line));
        event.finger = ReadFinger(record, file, line);
        previous = event.seconds;
        script.m_events.push_back(event);
    }
    return script;
}

ReplayScript ReplayScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string() + ": cannot read the replay file");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

std::vector<ReplayScript::Event> ReplayScript::TakeDue(double seconds) {
    std::vector<Event> due;
    while (m_next < m_events.size() && m_events[m_next].seconds <= seconds) due.push_back(m_events[m_next++]);
    return due;
}

}  // namespace engine
