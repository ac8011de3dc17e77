#pragma once
// Reads a plain decimal number ("-1.5e3", ".5", "2.") from text written by people (command
// lines, label markup) the same way on every platform, whatever the locale.
#include <optional>
#include <string_view>

namespace engine {

// The whole of `text` as a double; nothing when any of it is not part of the number or the
// number is beyond a double. Accepts what std::from_chars accepts ("inf" included: callers
// that need a finite value check it); "+1", " 1" and "1e" are not numbers.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace engine
