#include "engine/data/data_warnings.h"

#include <iostream>

namespace engine {
namespace {

std::vector<std::string>& List() {
    static std::vector<std::string> warnings;
    return warnings;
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
