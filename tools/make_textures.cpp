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

// The three spoilers the choice panel offers, side on over a car's tail (the boot line at the
// bottom), in white ink so the option's colour tints them.
bool BootLine(double x, double y) { return InBox(x, y, 0.08, 0.74, 0.92, 0.84); }

bool Wing(double x, double y) {
    return BootLine(x, y) || InBox(x, y, 0.10, 0.30, 0.90, 0.42) ||
           InBox(x, y, 0.24, 0.42, 0.32, 0.74) || InBox(x, y, 0.68, 0.42, 0.76, 0.74);
}

bool Ducktail(double x, double y) {
    // A wedge rising toward the back (right) from the boot line.
    const double top = 0.74 - 0.34 * std::clamp((x - 0.20) / 0.70, 0.0, 1.0);
    return BootLine(x, y) || (x >= 0.20 && x <= 0.90 && y >= top && y <= 0.74);
}

bool Lip(double x, double y) { return BootLine(x, y) || InBox(x, y, 0.62, 0.62, 0.92, 0.74); }

bool InCircle(double x, double y, double cx, double cy, double r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// A spray can with a puff of paint from its nozzle, drawn in the paint's own colour for the
// choice panel's colour options.
bool SprayCan(double x, double y) {
    const bool can = InBox(x, y, 0.36, 0.36, 0.66, 0.90) || InBox(x, y, 0.42, 0.26, 0.60, 0.36) ||
                     InBox(x, y, 0.47, 0.18, 0.55, 0.26);
    const bool puff = InCircle(x, y, 0.30, 0.16, 0.06) || InCircle(x, y, 0.18, 0.24, 0.05) ||
                      InCircle(x, y, 0.27, 0.31, 0.04) || InCircle(x, y, 0.12, 0.12, 0.035);
    return can || puff;
}

struct Picture {
    const char* file;
    Rgba ink;
    bool (*inside)(double, double);
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(
            stderr,
            "usage: %s OUTPUT_FOLDER (writes garage_icon.png, spoiler_*.png, paint_*.png)\n",
            argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    constexpr int kSize = 64;
    constexpr Rgba kInk{24, 26, 32}, kWhite{255, 255, 255};
    const Picture pictures[] = {
        {"garage_icon.png", kInk, Garage},          {"spoiler_wing.png", kWhite, Wing},
        {"spoiler_ducktail.png", kWhite, Ducktail}, {"spoiler_lip.png", kWhite, Lip},
        {"paint_red.png", {214, 38, 32}, SprayCan}, {"paint_yellow.png", {245, 200, 30}, SprayCan},
        {"paint_blue.png", {40, 90, 220}, SprayCan}};
    for (const Picture& picture : pictures) {
        const std::vector<std::uint8_t> pixels = Draw(kSize, picture.ink, picture.inside);
        const std::string path = (folder / picture.file).string();
        if (!stbi_write_png(path.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
