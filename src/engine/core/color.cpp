/*
 * Turns hex text into float channels, rejecting malformed input with an empty result, and
 * interpolates colours channel by channel.
 */
#include "engine/core/color.h"

#include <cctype>

namespace engine {
namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The unsigned cast matters because tolower is undefined for negative char values.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha keeps this 1 when only six digits are given.
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "#FF8000" gives 1, 128 / 255 (about 0.502) and 0.
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
}

// t is not clamped, so values outside 0 to 1 extrapolate.
Color Color::Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
