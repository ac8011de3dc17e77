/*
 * Keeps load warnings in one process-wide list and, while the echo is on, prints them to stderr.
 * ReportOn puts the file named by the innermost LoadingFile scope in front and passes the text to
 * Report, which stores it.
 */
#include "engine/data/data_warnings.h"

#include <iostream>

namespace engine {
namespace {

std::vector<std::string>& List() {
    static std::vector<std::string> warnings;
    return warnings;
}

std::string& CurrentFile() {
    static std::string file;
    return file;
}

bool& Echoed() {
    static bool echoed = true;
    return echoed;
}

}  // namespace

void DataWarnings::Report(const std::string& message) {
    if (Echoed()) std::cerr << "warning: " << message << "\n";
    List().push_back(message);
}

void DataWarnings::ReportOn(const std::string& objectPath, const std::string& field,
                            const std::string& message) {
    const std::string& file = CurrentFile();
    Report((file.empty() ? "" : file + ": ") + objectPath + ": " + field + ": " + message);
}

// The outer name is moved out before the body overwrites it and the destructor puts it back, so
// scopes must end in reverse order of their start.
DataWarnings::LoadingFile::LoadingFile(std::string file) : m_previous(std::move(CurrentFile())) {
    CurrentFile() = std::move(file);
}

DataWarnings::LoadingFile::~LoadingFile() {
    CurrentFile() = std::move(m_previous);
}

const std::vector<std::string>& DataWarnings::All() {
    return List();
}

void DataWarnings::Clear() {
    List().clear();
}

void DataWarnings::SetEchoed(bool echoed) {
    Echoed() = echoed;
}

}  // namespace engine
