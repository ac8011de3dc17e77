/*
 * Reads the window's pixels back from GL and encodes them as a PNG. ReadPixelsRGBA flips GL's
 * bottom-up rows, so its result fits WritePng unchanged when both get the same size. Nothing is
 * kept between calls.
 */
#include "engine/render/screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::vector<std::uint8_t> Screenshot::ReadPixelsRGBA(int width, int height) {
    // An empty area returns no bytes and touches no GL state.
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // The window stays bound for reading afterwards, so code that reads another framebuffer must
    // bind it again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    FlipRows(pixels, width, height);
    return pixels;
}

void Screenshot::FlipRows(std::vector<std::uint8_t>& rgba, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    if (rgba.size() < row * static_cast<std::size_t>(height))
        throw std::invalid_argument("FlipRows: too few bytes");
    // Half the rows are enough: with height 5, rows 0 and 1 trade with 4 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
}

void Screenshot::WritePng(const std::filesystem::path& path, int width, int height,
                          std::span<const std::uint8_t> rgba) {
    // The encoder gets a bare pointer and would read past a span that is too short.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        throw std::runtime_error(path.string() + ": screenshot size does not match its pixels");
    }
    if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        throw std::runtime_error(path.string() + ": could not write the PNG file");
    }
}

}  // namespace engine
