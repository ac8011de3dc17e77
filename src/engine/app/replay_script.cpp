/*
 * Turns JSON-lines text into timed input events and hands them out as a clock advances. Load reads
 * the whole file and gives it to Parse, which checks each line in a fixed order: depth, syntax,
 * object shape, time, type, key set, then the values. The first failure throws through a
 * ReadContext carrying file and line, so no partial script is returned. Parse refuses times that
 * go backwards, and TakeDue relies on that order to move through the list with a single index.
 */
#include "engine/app/replay_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/data/data_error.h"
#include "engine/data/enum_names.h"
#include "engine/data/type_description.h"
#include "engine/device/keys.h"

namespace engine {
namespace {

// A replay names a record by its line ("rec.jsonl:12") and a field by its quoted key ("\"t\""),
// in the one error form every data file uses.
ReadContext LineContext(const std::string& file, int line) {
    ReadContext ctx;
    ctx.file = file + ":" + std::to_string(line);
    return ctx;
}

// An empty field blames the line as a whole, which suits a missing key or a line that is not an
// object.
[[noreturn]] void FailAt(ReadContext& ctx, const std::string& field, const std::string& message) {
    ctx.field = field;
    ctx.Fail(message);
}

std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// The carriage return counts as blank, so an empty line in a file with CRLF endings is skipped
// too.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// A record is one flat object; far deeper values are refused before parsing, since the
// messages that show a bad value would recurse once per level and overflow the stack.
constexpr int kMaxDepth = 32;

// Counts open brackets in the raw text without parsing it: 32 levels pass and the 33rd opening
// bracket refuses the line. Whether brackets match is left to the parser, which rejects the line
// if they do not.
bool IsNestedTooDeep(std::string_view line) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : line) {
        if (inString) {
            // An escaped quote does not end the string: in "a\"[" the bracket is still text and
            // adds no depth.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

double ReadNumber(const nlohmann::json& record, const char* key, ReadContext& ctx) {
    const auto it = record.find(key);
    if (it == record.end()) FailAt(ctx, "", "missing " + Quoted(key));
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        ctx.field = Quoted(key);
        ctx.Fail("expected a number", *it);
    }
    return it->get<double>();
}

// Two spellings read as one kind: the keyboard's and the gamepad's strokes share the key path.
constexpr EnumName<ReplayScript::Kind> kTypes[] = {
    {"down", ReplayScript::Kind::Down},       {"move", ReplayScript::Kind::Move},
    {"up", ReplayScript::Kind::Up},           {"key_down", ReplayScript::Kind::KeyDown},
    {"key_up", ReplayScript::Kind::KeyUp},    {"button_down", ReplayScript::Kind::KeyDown},
    {"button_up", ReplayScript::Kind::KeyUp}, {"stick", ReplayScript::Kind::Stick},
};
using TypeName = EnumName<ReplayScript::Kind>;

// Returns the table entry rather than its kind, because "key_down" and "button_down" share KeyDown
// and the later checks tell them apart by name. The entry lives in a static table, so the
// reference stays valid.
const TypeName& ReadType(const nlohmann::json& record, ReadContext& ctx) {
    const auto it = record.find("type");
    if (it == record.end()) FailAt(ctx, "", "missing \"type\"");
    const std::string type = it->is_string() ? it->get<std::string>() : "";
    for (const TypeName& known : kTypes) {
        if (type == known.name) return known;
    }
    ctx.field = "\"type\"";
    ctx.Fail(
        "expected \"down\", \"move\" or \"up\" for a pointer, \"key_down\" or \"key_up\", "
        "\"button_down\" or \"button_up\" for a gamepad, or \"stick\"",
        *it);
}

// The keys a record of this type may hold; any other (a misspelt "fingr") stops the replay.
void RefuseUnknownKeys(const nlohmann::json& record, const TypeName& type, ReadContext& ctx) {
    std::vector<std::string_view> known = {"t", "type"};
    const std::string_view name = type.name;
    // The test is on the spelling, since the kind no longer says whether the stroke came from a
    // keyboard or a gamepad.
    if (name.starts_with("key")) {
        known.push_back("key");
    } else if (name.starts_with("button")) {
        known.push_back("button");
    } else {
        // The names left are the pointer's three and the stick; they share a position, but a stick
        // has no finger.
        known.insert(known.end(), {"x", "y"});
        if (type.value != ReplayScript::Kind::Stick) known.push_back("finger");
    }
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        std::string list;
        for (const std::string_view k : known) list += (list.empty() ? "" : ", ") + Quoted(k);
        FailAt(ctx, Quoted(it.key()),
               "unknown key for a \"" + std::string(name) + "\" record (expected one of " + list + ")");
    }
}

// Counted in bytes: a name of 32 is accepted, one of 33 is refused.
constexpr std::size_t kMaxKeyNameLength = 32;

// A key as SDL names it; the game reacts to a few, but any name a keyboard has may be replayed.
std::string ReadKeyName(const nlohmann::json& record, ReadContext& ctx) {
    const auto it = record.find("key");
    if (it == record.end()) FailAt(ctx, "", "missing \"key\"");
    if (!it->is_string() || it->get<std::string>().empty() ||
        it->get<std::string>().size() > kMaxKeyNameLength) {
        ctx.field = "\"key\"";
        ctx.Fail("expected a key name such as \"Left\" or \"Return\"", *it);
    }
    return it->get<std::string>();
}

// The prefix is added before the check, so "A" is looked up and returned as "PadA". It keeps a
// gamepad's A distinct from the keyboard's A on the key path they share.
std::string ReadButtonName(const nlohmann::json& record, ReadContext& ctx) {
    const auto it = record.find("button");
    if (it == record.end()) FailAt(ctx, "", "missing \"button\"");
    const std::string name = it->is_string() ? "Pad" + it->get<std::string>() : "";
    if (!Keys::IsPadButton(name)) {
        ctx.field = "\"button\"";
        ctx.Fail("expected A, B, X, Y, Start, Back, Left, Right, Up, Down, L1 or R1", *it);
    }
    return name;
}

float ReadStickAxis(const nlohmann::json& record, const char* key, ReadContext& ctx) {
    const double value = ReadNumber(record, key, ctx);
    if (value < -1.0 || value > 1.0) {
        ctx.field = Quoted(key);
        // ReadNumber has already found the key, which operator[] on a const object requires.
        ctx.Fail("expected -1 to 1", record[key]);
    }
    return static_cast<float>(value);
}

// Window pixels are floats: a coordinate beyond the float range would turn into an infinity.
float ReadPixel(const nlohmann::json& record, const char* key, ReadContext& ctx) {
    const double value = ReadNumber(record, key, ctx);
    // Compared as a double, before the cast: 1e39 is a valid double but lies past the largest
    // float, about 3.4e38.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        FailAt(ctx, Quoted(key), record[key].dump() + " is beyond the window's range");
    return static_cast<float>(value);
}

// An absent finger means finger 0. A value written 2.0 is refused, as JSON parsing makes it a
// float, and the range is tested on a long long so that a huge number is not cut down to a valid
// int first.
int ReadFinger(const nlohmann::json& record, ReadContext& ctx) {
    const auto it = record.find("finger");
    if (it == record.end()) return 0;
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 31) {
        ctx.field = "\"finger\"";
        ctx.Fail("expected a whole number from 0 to 31", *it);
    }
    return it->get<int>();
}

// Closes a descriptor when its scope ends, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        // A failed open leaves a negative number, and then there is nothing to close.
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // reused for another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The whole text of a regular file. A folder reads as empty and a pipe or device may never
// end, so anything else is refused; the kind is checked on the opened file itself, and the
// open does not wait on a pipe.
std::string ReadRegularFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    // O_NOCTTY keeps a terminal's path from becoming the process's controlling terminal, and
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec.
    const FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (in.Get() < 0) throw DataError(name + ": cannot read the replay file: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0)
        throw DataError(name + ": cannot read the replay file: " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw DataError(name + ": cannot read the replay file: it is " + KindOf(info.st_mode) +
                        ", expected a file of events");
    std::string text;
    char buffer[16384];
    for (;;) {
        // A read may return less than the buffer holds, so a short count is not taken as the end;
        // zero is.
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got == 0) return text;
        if (got < 0) {
            // A signal that arrives before any byte was read is no failure, so the same read is
            // tried again.
            if (errno == EINTR) continue;
            throw DataError(name + ": cannot read the replay file: " + std::strerror(errno));
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Needs event.kind set beforehand, since IsPointer looks at it. Fields that the kind does not use
// keep their defaults, such as an empty key on a pointer event.
void ReadPayload(const nlohmann::json& record, const TypeName& type, ReplayScript::Event& event,
                 ReadContext& ctx) {
    if (event.IsPointer()) {
        event.windowPixels.x = ReadPixel(record, "x", ctx);
        event.windowPixels.y = ReadPixel(record, "y", ctx);
        event.finger = ReadFinger(record, ctx);
    } else if (event.kind == ReplayScript::Kind::Stick) {
        // Braces evaluate left to right, so a bad x is reported before a bad y.
        event.stick = {ReadStickAxis(record, "x", ctx), ReadStickAxis(record, "y", ctx)};
    } else if (type.name.starts_with("button")) {
        event.key = ReadButtonName(record, ctx);
    } else {
        event.key = ReadKeyName(record, ctx);
    }
}

}  // namespace

ReplayScript ReplayScript::Parse(std::string_view text, const std::string& file) {
    ReplayScript script;
    std::istringstream stream{std::string(text)};
    std::string lineText;
    int line = 0;
    double previous = 0.0;
    while (std::getline(stream, lineText)) {
        // Blank lines are counted before they are skipped, so the number in an error matches the
        // one an editor shows.
        ++line;
        if (IsBlank(lineText)) continue;
        ReadContext ctx = LineContext(file, line);
        if (IsNestedTooDeep(lineText))
            FailAt(ctx, "",
                   "nested deeper than " + std::to_string(kMaxDepth) + " levels; expected a flat object");
        // With exceptions off, bad syntax gives a discarded value, which is then reported in the
        // same file and line form as other errors.
        const nlohmann::json record = nlohmann::json::parse(lineText, nullptr, false);
        if (record.is_discarded()) FailAt(ctx, "", "not valid JSON");
        if (!record.is_object())
            FailAt(ctx, "", "expected an object {\"t\":…, \"type\":…, \"x\":…, \"y\":…}");
        Event event;
        event.seconds = ReadNumber(record, "t", ctx);
        if (event.seconds < 0.0) FailAt(ctx, "\"t\"", "expected at least 0, got " + record["t"].dump());
        // Equal times are allowed, so two fingers can land together: 1.5 after 1.5 passes, 1.4
        // after 1.5 does not.
        if (event.seconds < previous)
            FailAt(ctx, "\"t\"", record["t"].dump() + " is earlier than the line before");
        const TypeName& type = ReadType(record, ctx);
        // Must come before the payload is read: a misspelt "fingr" would otherwise pass as an
        // absent finger and quietly become finger 0.
        RefuseUnknownKeys(record, type, ctx);
        event.kind = type.value;
        ReadPayload(record, type, event, ctx);
        previous = event.seconds;
        script.m_events.push_back(event);
    }
    return script;
}

ReplayScript ReplayScript::Load(const std::filesystem::path& file) {
    return Parse(ReadRegularFile(file), file.string());
}

// With events at 1.0, 1.5 and 2.0, the first TakeDue(1.5) returns two and leaves m_next at 2; a
// second call with 1.5 returns none. Events are copied out, so Events() still shows the whole
// script.
std::vector<ReplayScript::Event> ReplayScript::TakeDue(double seconds) {
    std::vector<Event> due;
    while (m_next < m_events.size() && m_events[m_next].seconds <= seconds) due.push_back(m_events[m_next++]);
    return due;
}

}  // namespace engine
