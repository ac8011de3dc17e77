#pragma once
// Reading back what is on the screen and writing it as a PNG (the app's --screenshot).
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

class Screenshot {
public:
    // RGBA bytes of the default framebuffer's lower-left width × height, top row first.
    static std::vector<std::uint8_t> ReadPixelsRGBA(int width, int height);
    // Writes top-row-first RGBA bytes as a PNG; throws std::runtime_error naming the path on failure.
    static void WritePng(const std::filesystem::path& path, int width, int height,
                         std::span<const std::uint8_t> rgba);
    // Reverses the row order in place (GL reads bottom row first).
    static void FlipRows(std::vector<std::uint8_t>& rgba, int width, int height);
};

}  // namespace engine
