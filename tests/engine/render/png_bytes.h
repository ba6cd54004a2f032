#pragma once
// PNG files made in memory for tests of what reads them.

#include <stb_image_write.h>

#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

namespace engine::testing {

/// A `width` x `height` PNG whose texels are `texels` (row by row from the top).
inline std::vector<std::uint8_t> PngBytes(int width, int height,
                                          const std::vector<glm::u8vec4>& texels) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), p, p + size);
        },
        &out, width, height, 4, texels.data(), width * 4);
    return out;
}

/// A PNG of one colour.
inline std::vector<std::uint8_t> PngBytes(int width, int height, glm::u8vec4 fill) {
    return PngBytes(width, height,
                    std::vector<glm::u8vec4>(static_cast<std::size_t>(width * height), fill));
}

}  // namespace engine::testing
