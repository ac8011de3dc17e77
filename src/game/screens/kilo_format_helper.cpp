/*
 * Turns an amount into short display text with integer arithmetic, so no floating-point error
 * reaches the digits. The magnitude picks a unit, the quotient is rounded as one scaled integer,
 * and that integer is split into whole part and fraction. For 1234567 the scaled value is 123,
 * which gives "1.23M".
 */
#include "game/screens/kilo_format_helper.h"

#include <cstdint>

namespace {

struct Unit {
    std::int64_t divisor;
    int decimals;
    char suffix;
};

Unit UnitFor(std::int64_t magnitude) {
    if (magnitude < 1'000'000) return {1'000, 1, 'K'};
    if (magnitude < 1'000'000'000) return {1'000'000, 2, 'M'};
    return {1'000'000'000, 3, 'B'};
}

std::int64_t PowerOfTen(int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

}  // namespace

std::string KiloFormatHelper::KiloFormat(int num) {
    // 64-bit, so the magnitude of the smallest 32-bit value and its scaled quotient fit.
    const std::int64_t value = num;
    const std::int64_t magnitude = value < 0 ? -value : value;
    if (magnitude <= 9'999) return std::to_string(num);

    const Unit unit = UnitFor(magnitude);
    const std::int64_t scale = PowerOfTen(unit.decimals);
    // Exact integer rounding of magnitude / divisor to `decimals` places, halves up.
    const std::int64_t rounded = (magnitude * scale + unit.divisor / 2) / unit.divisor;
    std::int64_t fraction = rounded % scale;
    int fractionDigits = unit.decimals;
    // Each dropped zero shortens the fraction: 1500000 gives 50, then 5, so "1.5M". A zero
    // fraction loses all its digits, and the point with them.
    while (fractionDigits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --fractionDigits;
    }

    std::string text = value < 0 ? "-" : "";
    text += std::to_string(rounded / scale);
    if (fractionDigits > 0) {
        std::string digits = std::to_string(fraction);
        text += '.';
        // Restores leading zeros lost in the number: 1050000 has fraction 5 with two digits, hence
        // "1.05M".
        text.append(static_cast<std::size_t>(fractionDigits) - digits.size(), '0');
        text += digits;
    }
    text += unit.suffix;
    return text;
}
