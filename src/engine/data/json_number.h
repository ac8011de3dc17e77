#pragma once
// Reads a JSON number into a C++ arithmetic type only when it fits: the library's own cast
// truncates a whole number that is too large (2^32 becomes 0 in an int) and converting a
// double beyond the type's range is undefined behaviour. Every data reader uses these.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// The value of `j` as the integer type T: a JSON integer, or a float with no fractional part
// (designers' tools write 2.0), within T's range; nothing otherwise.
template <class T>
requires(std::is_integral_v<T> &&
         !std::is_same_v<T, bool>) std::optional<T> WholeNumber(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        const std::uint64_t value = j.get<std::uint64_t>();
        if (!std::in_range<T>(value)) return std::nullopt;
        return static_cast<T>(value);
    }
    if (j.is_number_integer()) {
        const std::int64_t value = j.get<std::int64_t>();
        if (!std::in_range<T>(value)) return std::nullopt;
        return static_cast<T>(value);
    }
    if (!j.is_number_float()) return std::nullopt;
    const double value = j.get<double>();
    if (!std::isfinite(value) || value != std::trunc(value)) return std::nullopt;
    // Bounds written as exact powers of two, so the comparison itself cannot round.
    if constexpr (std::is_signed_v<T>) {
        if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return std::nullopt;
        const auto whole = static_cast<std::int64_t>(value);
        if (!std::in_range<T>(whole)) return std::nullopt;
        return static_cast<T>(whole);
    } else {
        if (!(value >= 0.0 && value < 18446744073709551616.0)) return std::nullopt;
        const auto whole = static_cast<std::uint64_t>(value);
        if (!std::in_range<T>(whole)) return std::nullopt;
        return static_cast<T>(whole);
    }
}

// The value of `j` as the floating type T, when it is a number T can hold (a float field
// refuses 1e39 instead of turning it into infinity); nothing otherwise.
template <class T>
requires std::is_floating_point_v<T> std::optional<T> RealNumber(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double value = j.get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(value);
}

}  // namespace engine
