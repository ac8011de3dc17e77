#pragma once
// A command-line argument the application cannot use, with a message naming the
// option and what it expected, ready to print above the usage text.
#include <stdexcept>
#include <string>

namespace engine {

class CommandLineError : public std::runtime_error {
public:
    explicit CommandLineError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
