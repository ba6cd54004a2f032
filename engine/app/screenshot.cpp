#include "engine/app/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

void FlipRowsVertically(std::span<std::uint8_t> pixels, int width, int height, int channels) {
    const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        const auto topRow = pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes);
        const auto bottomRow = pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes);
        std::swap_ranges(topRow, topRow + static_cast<std::ptrdiff_t>(rowBytes), bottomRow);
    }
}

bool WriteFramebufferPng(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "cannot write screenshot '" + path + "': the framebuffer is empty";
        return false;
    }
    constexpr int kChannels = 3;  // alpha left over from blending would make the PNG see-through
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * kChannels);

    while (glGetError() != GL_NO_ERROR) {
        // An error left over from earlier drawing must not be blamed on the read below.
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of odd widths are not padded to 4 bytes
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        error = "cannot write screenshot '" + path + "': glReadPixels failed (GL error " +
                std::to_string(glError) + ")";
        return false;
    }

    FlipRowsVertically(pixels, width, height, kChannels);
    if (stbi_write_png(path.c_str(), width, height, kChannels, pixels.data(), width * kChannels) ==
        0) {
        error = "cannot write screenshot '" + path + "': the file could not be written";
        return false;
    }
    return true;
}

}  // namespace engine
