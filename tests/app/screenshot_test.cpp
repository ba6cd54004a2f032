/*
 * Fills small images with bytes that count up from zero, flips them in place and checks each byte
 * against the row it must have come from.
 */
#include "engine/app/screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

// Rows are numbered by their first byte; a flip must reverse the rows and keep each row whole.
TEST(FlipRowsVertically, ReversesRowOrderAndKeepsRowsIntact) {
    // One row must stay put, an odd count keeps its middle row, and even counts swap every row.
    for (const int height : {1, 2, 3, 6}) {
        SCOPED_TRACE(height);
        const int width = 3;
        const int channels = 3;
        const int rowBytes = width * channels;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes * height));
        for (int i = 0; i < rowBytes * height; ++i) {
            // At most 54 bytes, so no value wraps: with height 3, row 0 must end up holding 18 to
            // 26.
            pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        }

        FlipRowsVertically(pixels, width, height, channels);

        for (int row = 0; row < height; ++row) {
            for (int b = 0; b < rowBytes; ++b) {
                const int sourceRow = height - 1 - row;
                ASSERT_EQ(pixels[static_cast<std::size_t>(row * rowBytes + b)],
                          static_cast<std::uint8_t>(sourceRow * rowBytes + b))
                    << "row " << row << " byte " << b;
            }
        }
    }
}

}  // namespace
}  // namespace engine
