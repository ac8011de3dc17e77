/*
 * Gathers findings as one-line texts and renders them with a closing count. Error and Warning put
 * a place in front of the message, ErrorText and WarningText pass their text on unchanged, and all
 * four end in Add, which flattens the text and drops repeats. Error and warning totals are
 * recounted from the stored list on each call, while the file total is a counter the caller
 * advances through CountFile.
 */
#include "engine/data/check_report.h"

#include <algorithm>

namespace engine {
namespace {

std::string Place(const std::string& file, const std::string& objectPath, const std::string& field) {
    return file + ": " + (objectPath.empty() ? "/" : objectPath) + ": " + (field.empty() ? "-" : field);
}

// Exactly 1 drops the plural, so 0 gives "0 errors"; the noun needs a plural formed with a plain
// s.
std::string Counted(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string CheckReport::Problem::Line() const {
    return (severity == Severity::Error ? "error: " : "warning: ") + text;
}

void CheckReport::Error(const std::string& file, const std::string& objectPath, const std::string& field,
                        const std::string& message) {
    Add(Severity::Error, Place(file, objectPath, field) + ": " + message);
}

void CheckReport::Warning(const std::string& file, const std::string& objectPath, const std::string& field,
                          const std::string& message) {
    Add(Severity::Warning, Place(file, objectPath, field) + ": " + message);
}

void CheckReport::ErrorText(const std::string& text) {
    Add(Severity::Error, text);
}

void CheckReport::WarningText(const std::string& text) {
    Add(Severity::Warning, text);
}

void CheckReport::Add(Severity severity, std::string text) {
    // One finding, one line: a compiler's log or a nested cause may span several.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Each newline becomes one space, so the length and the search position stay valid: "a\nb\n"
    // is stored as "a b".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, " ");
    // Compared after flattening, so texts differing only in trailing newlines count as one; the
    // same text as error and as warning stays two findings.
    const bool seen = std::any_of(m_problems.begin(), m_problems.end(),
                                  [&](const Problem& p) { return p.severity == severity && p.text == text; });
    if (!seen) m_problems.push_back({severity, std::move(text)});
}

std::size_t CheckReport::ErrorCount() const {
    return static_cast<std::size_t>(std::count_if(m_problems.begin(), m_problems.end(), [](const Problem& p) {
        return p.severity == Severity::Error;
    }));
}

std::size_t CheckReport::WarningCount() const {
    // Holds only while Severity has two values; a third would be counted here as a warning.
    return m_problems.size() - ErrorCount();
}

std::string CheckReport::Summary() const {
    return "check: " + Counted(ErrorCount(), "error") + ", " + Counted(WarningCount(), "warning") + " in " +
           Counted(m_files, "file");
}

void CheckReport::Print(std::ostream& out) const {
    for (const Problem& p : m_problems) out << p.Line() << "\n";
    out << Summary() << "\n";
}

}  // namespace engine
