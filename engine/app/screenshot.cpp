#include "engine/app/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                    std::string& error) {
    // stbi_write_png ignores failed writes, so a full disk or a file that takes no data
    // (/dev/full, /proc/version) passed for a screenshot; every step is checked here instead.
    const auto fail = [&](int code) {
        error = "cannot write screenshot '" + path +
                "': " + (code != 0 ? std::strerror(code) : "the file could not be written");
        return false;
    };
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(errno);
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;  // flushes: a full device often fails only here
    if (!written) return fail(writeError);
    if (!closed) return fail(errno);
    return true;
}

}  // namespace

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
    // Read as RGBA, the one format OpenGL ES guarantees, then drop the alpha.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> pixels(count * 4);

    while (glGetError() != GL_NO_ERROR) {
        // An error left over from earlier drawing must not be blamed on the read below.
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of odd widths are not padded to 4 bytes
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
        error = "cannot write screenshot '" + path + "': glReadPixels failed (GL error " +
                std::to_string(glError) + ")";
        return false;
    }

    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < kChannels; ++c) pixels[i * kChannels + c] = pixels[i * 4 + c];
    pixels.resize(count * kChannels);
    FlipRowsVertically(pixels, width, height, kChannels);
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, width, height, kChannels, pixels.data(),
                               width * kChannels) == 0) {
        error = "cannot write screenshot '" + path + "': the PNG could not be encoded";
        return false;
    }
    return WriteWholeFile(path, png, error);
}

}  // namespace engine
