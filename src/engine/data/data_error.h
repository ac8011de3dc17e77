#pragma once
// A problem in a data file (scene, template, preference or replay file), with the
// file, the object path and the field, in the words a designer needs.
#include <stdexcept>
#include <string>

namespace engine {

class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
