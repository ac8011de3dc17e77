#include "engine/core/decimal.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
// libc++ before 17 has no floating-point from_chars. The fallback accepts exactly the plain
// decimal form and reads it with strtod, whose C library there keeps '.' as the decimal point
// whatever the locale.
bool IsPlainDecimal(std::string_view text) {
    std::size_t i = 0;
    auto digitsFrom = [&text, &i] {
        std::size_t count = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++count;
        return count;
    };
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = digitsFrom();
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += digitsFrom();
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digitsFrom() == 0) return false;
    }
    return i == text.size();
}
#endif

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    if (!IsPlainDecimal(text)) return std::nullopt;
    const std::string copy(text);  // strtod needs the terminating NUL
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE) return std::nullopt;
    return value;
#else
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
#endif
}

}  // namespace engine
