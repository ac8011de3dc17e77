#pragma once
// The findings of a data check: errors and warnings, each naming file, object path and field,
// printed one a line and summed up, and the exit code they stand for.
// Responsible for: the line format a designer reads (and a test matches), dropping a finding
// reported twice (a template checked alone and again inside a level), and the summary.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class CheckReport {
public:
    enum class Severity { Error, Warning };

    struct Problem {
        Severity severity = Severity::Error;
        std::string text;          // "<file>: <object path>: <field>: <message>"
        std::string Line() const;  // "error: <text>" or "warning: <text>"
    };

    // A finding at a place; an empty object path reads "/" (the file itself), an empty field "-".
    void Error(const std::string& file, const std::string& objectPath, const std::string& field,
               const std::string& message);
    void Warning(const std::string& file, const std::string& objectPath, const std::string& field,
                 const std::string& message);
    // A finding whose text already names its place, as DataError and DataWarnings messages do.
    // A text of several lines is joined into one.
    void ErrorText(const std::string& text);
    void WarningText(const std::string& text);
    void CountFile() { ++m_files; }  // one more file looked at, for the summary

    const std::vector<Problem>& Problems() const { return m_problems; }
    std::size_t ErrorCount() const;
    std::size_t WarningCount() const;
    // Every finding, one a line in the order found, then the summary line.
    void Print(std::ostream& out) const;
    std::string Summary() const;  // "check: 2 errors, 1 warning in 140 files"
    int ExitCode() const { return ErrorCount() > 0 ? 1 : 0; }

private:
    void Add(Severity severity, std::string text);

    std::vector<Problem> m_problems;
    std::size_t m_files = 0;
};

}  // namespace engine
