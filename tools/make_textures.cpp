// Writes the interface's small sprites as PNG files into the folder given (assets/textures when
// run by hand): drawn from shapes with 4 x 4 samples a pixel, so they need no paint program and
// come out the same on every run.
//
//   make_textures assets/textures
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
    std::uint8_t r, g, b;
};

// Covers a size x size image with `color` where `inside(x, y)` holds (x, y in 0..1 from the
// top-left), alpha being the share of samples inside.
std::vector<std::uint8_t> Draw(int size, Rgba color,
                               const std::function<bool(double x, double y)>& inside) {
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples) / size;
                    const double y = (py + (sy + 0.5) / kSamples) / size;
                    if (inside(x, y)) ++hits;
                }
            const std::size_t at = static_cast<std::size_t>((py * size + px) * 4);
            rgba[at] = color.r;
            rgba[at + 1] = color.g;
            rgba[at + 2] = color.b;
            rgba[at + 3] = static_cast<std::uint8_t>(hits * 255 / (kSamples * kSamples));
        }
    return rgba;
}

bool InBox(double x, double y, double x0, double y0, double x1, double y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// A garage front in dark ink: a pitched roof over two walls and a roll-up door of three slats,
// read at a glance inside an indicator's round head.
bool Garage(double x, double y) {
    // Roof: a band under the line from the eaves up to the ridge.
    const double ridgeY = 0.14, eavesY = 0.40, left = 0.12, right = 0.88, band = 0.09;
    const double roofAt = ridgeY + (eavesY - ridgeY) * std::abs(x - 0.5) / (0.5 - left);
    if (x >= left && x <= right && y >= roofAt && y <= roofAt + band) return true;
    // The walls down from the eaves, and the ground line.
    if (InBox(x, y, 0.20, 0.40, 0.28, 0.86) || InBox(x, y, 0.72, 0.40, 0.80, 0.86)) return true;
    // The door's slats.
    for (int i = 0; i < 3; ++i) {
        const double top = 0.48 + 0.13 * i;
        if (InBox(x, y, 0.33, top, 0.67, top + 0.08)) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER (writes garage_icon.png)\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    constexpr int kSize = 64;
    const std::vector<std::uint8_t> icon = Draw(kSize, {24, 26, 32}, Garage);
    const std::string path = (folder / "garage_icon.png").string();
    if (!stbi_write_png(path.c_str(), kSize, kSize, 4, icon.data(), kSize * 4)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
