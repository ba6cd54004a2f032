// Writes the interface's small sprites and icons as PNG files into the folder given
// (assets/textures when run by hand): drawn from shapes with 4 x 4 samples a pixel, so they need no
// paint program and come out the same on every run.
//
//   make_textures assets/textures
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Rgba {
    std::uint8_t r, g, b;
};

using Shape = std::function<bool(double x, double y)>;

// One colour over the part of the image where its shape holds.
struct Layer {
    Rgba color;
    Shape inside;
};

// Paints `layers` bottom to top on a size x size image (x, y in 0..1 from the top-left): each
// sample takes the colour of the topmost layer holding it, and a pixel's alpha is the share of
// its samples some layer holds. Pixels nothing covers keep the bottom layer's colour, so
// filtering at the edges blends toward the outline and not toward black.
std::vector<std::uint8_t> DrawLayers(int size, const std::vector<Layer>& layers) {
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            int hits = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double x = (px + (sx + 0.5) / kSamples) / size;
                    const double y = (py + (sy + 0.5) / kSamples) / size;
                    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
                        if (layer->inside(x, y)) {
                            ++hits;
                            r += layer->color.r;
                            g += layer->color.g;
                            b += layer->color.b;
                            break;
                        }
                }
            const Rgba bottom = layers.front().color;
            const std::size_t at = static_cast<std::size_t>((py * size + px) * 4);
            rgba[at] = static_cast<std::uint8_t>(hits ? r / hits : bottom.r);
            rgba[at + 1] = static_cast<std::uint8_t>(hits ? g / hits : bottom.g);
            rgba[at + 2] = static_cast<std::uint8_t>(hits ? b / hits : bottom.b);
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

// The interface's icons: bright shapes with a dark outline, so each reads on any tag colour
// and over the sky, at 128 pixels so a phone's screen never enlarges them.
constexpr Rgba kOutline{34, 30, 42}, kShine{255, 255, 255};

struct Point {
    double x, y;
};

double SegmentDistance(double x, double y, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Inside the polygon (even-odd), or within `grow` of its edge.
bool InPolygon(double x, double y, const std::vector<Point>& points, double grow = 0.0) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point a = points[i], b = points[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        if (grow > 0.0 && SegmentDistance(x, y, a, b) <= grow) return true;
    }
    return inside;
}

bool InRoundedBox(double x, double y, double x0, double y0, double x1, double y1, double r) {
    const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return InBox(x, y, x0, y0, x1, y1) && InCircle(x, y, cx, cy, r);
}

bool InRing(double x, double y, double cx, double cy, double inner, double outer) {
    return InCircle(x, y, cx, cy, outer) && !InCircle(x, y, cx, cy, inner);
}

// A gold coin: an outlined rim, a sunken face with a star, and a gleam on the rim.
std::vector<Layer> Coin() {
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -std::numbers::pi / 2.0 + i * std::numbers::pi / 5.0,
                     r = i % 2 ? 0.10 : 0.24;
        star.push_back({0.5 + r * std::cos(angle), 0.52 + r * std::sin(angle)});
    }
    return {
        {kOutline, [](double x, double y) { return InCircle(x, y, 0.5, 0.5, 0.47); }},
        {{250, 186, 36}, [](double x, double y) { return InCircle(x, y, 0.5, 0.5, 0.42); }},
        {{214, 140, 18}, [](double x, double y) { return InCircle(x, y, 0.5, 0.52, 0.33); }},
        {{255, 214, 72}, [](double x, double y) { return InCircle(x, y, 0.5, 0.53, 0.30); }},
        {{214, 140, 18}, [star](double x, double y) { return InPolygon(x, y, star, 0.025); }},
        {{255, 246, 190}, [star](double x, double y) { return InPolygon(x, y, star); }},
        {kShine,
         [](double x, double y) {
             return InRing(x, y, 0.5, 0.5, 0.355, 0.395) && x < 0.42 && y < 0.42;
         }},
    };
}

// A parking sign: a blue rounded plate with a white border and a white P.
std::vector<Layer> Lot() {
    const auto letter = [](double x, double y) {
        const bool stem = InBox(x, y, 0.31, 0.22, 0.45, 0.80);
        const bool bowl =
            InBox(x, y, 0.40, 0.22, 0.52, 0.58) || (x >= 0.52 && InCircle(x, y, 0.52, 0.40, 0.18));
        const bool hole = InBox(x, y, 0.45, 0.335, 0.52, 0.465) ||
                          (x >= 0.52 && InCircle(x, y, 0.52, 0.40, 0.065));
        return stem || (bowl && !hole);
    };
    return {
        {kOutline,
         [](double x, double y) { return InRoundedBox(x, y, 0.04, 0.04, 0.96, 0.96, 0.2); }},
        {kShine,
         [](double x, double y) { return InRoundedBox(x, y, 0.09, 0.09, 0.91, 0.91, 0.16); }},
        {{38, 112, 224},
         [](double x, double y) { return InRoundedBox(x, y, 0.15, 0.15, 0.85, 0.85, 0.11); }},
        {kShine, letter},
    };
}

// A hammer on the slant: a wooden handle up to a steel head.
std::vector<Layer> Hammer() {
    // Turned 40 degrees about the centre so the hammer leans like a tool in hand.
    const auto turned = [](double x, double y, double g, bool head) {
        const double c = std::cos(0.70), s = std::sin(0.70);
        const double u = 0.5 + (x - 0.5) * c + (y - 0.5) * s;
        const double v = 0.5 - (x - 0.5) * s + (y - 0.5) * c;
        return head ? InRoundedBox(u, v, 0.18 - g, 0.14 - g, 0.82 + g, 0.36 + g, 0.05 + g)
                    : InRoundedBox(u, v, 0.43 - g, 0.30 - g, 0.57 + g, 0.92 + g, 0.06 + g);
    };
    return {
        {kOutline,
         [turned](double x, double y) {
             return turned(x, y, 0.05, false) || turned(x, y, 0.05, true);
         }},
        {{176, 104, 52}, [turned](double x, double y) { return turned(x, y, 0.0, false); }},
        {{168, 178, 196}, [turned](double x, double y) { return turned(x, y, 0.0, true); }},
        {{226, 232, 242},
         [turned](double x, double y) {
             return turned(x, y, -0.035, true) && !turned(x + 0.03, y + 0.03, -0.035, true);
         }},
    };
}

// A drop of paint with a gleam.
std::vector<Layer> Drop() {
    const auto drop = [](double x, double y, double g) {
        return InCircle(x, y, 0.5, 0.62, 0.28 + g) ||
               InPolygon(x, y, {{0.5, 0.06}, {0.26, 0.52}, {0.74, 0.52}}, g);
    };
    return {
        {kOutline, [drop](double x, double y) { return drop(x, y, 0.05); }},
        {{232, 52, 128}, [drop](double x, double y) { return drop(x, y, 0.0); }},
        {{255, 140, 190},
         [](double x, double y) {
             return InRing(x, y, 0.5, 0.62, 0.16, 0.21) && x < 0.45 && y > 0.55;
         }},
        {kShine, [](double x, double y) { return InCircle(x, y, 0.40, 0.48, 0.05); }},
    };
}

// A tyre on a silver five-spoke rim.
std::vector<Layer> Wheel() {
    return {
        {kOutline, [](double x, double y) { return InCircle(x, y, 0.5, 0.5, 0.48); }},
        {{56, 58, 68}, [](double x, double y) { return InCircle(x, y, 0.5, 0.5, 0.43); }},
        {kOutline, [](double x, double y) { return InCircle(x, y, 0.5, 0.5, 0.29); }},
        {{200, 208, 222}, [](double x, double y) { return InCircle(x, y, 0.5, 0.5, 0.26); }},
        {kOutline,
         [](double x, double y) {
             for (int i = 0; i < 5; ++i) {
                 const double angle =
                     -std::numbers::pi / 2.0 + (i + 0.5) * 2.0 * std::numbers::pi / 5.0;
                 if (InCircle(x, y, 0.5 + 0.16 * std::cos(angle), 0.5 + 0.16 * std::sin(angle),
                              0.055))
                     return true;
             }
             return InCircle(x, y, 0.5, 0.5, 0.07);
         }},
        {{240, 196, 40}, [](double x, double y) { return InCircle(x, y, 0.5, 0.5, 0.045); }},
        {{96, 100, 112},
         [](double x, double y) {
             return InRing(x, y, 0.5, 0.5, 0.37, 0.40) && x < 0.5 && y < 0.5;
         }},
    };
}

// A wing on two posts over a car's tail, side on.
std::vector<Layer> SpoilerIcon() {
    const auto wing = [](double x, double y, double g) {
        return InPolygon(x, y, {{0.06, 0.30}, {0.92, 0.18}, {0.94, 0.34}, {0.10, 0.42}}, g) ||
               InBox(x, y, 0.26 - g, 0.36, 0.36 + g, 0.66) ||
               InBox(x, y, 0.66 - g, 0.30, 0.76 + g, 0.66);
    };
    const auto tail = [](double x, double y, double g) {
        return InRoundedBox(x, y, 0.04 - g, 0.62 - g, 0.96 + g, 0.86 + g, 0.08 + g);
    };
    return {
        {kOutline,
         [wing, tail](double x, double y) { return wing(x, y, 0.045) || tail(x, y, 0.045); }},
        {{130, 136, 150}, [tail](double x, double y) { return tail(x, y, 0.0); }},
        {{232, 62, 48}, [](double x, double y) { return InBox(x, y, 0.80, 0.66, 0.92, 0.74); }},
        {{255, 204, 48}, [wing](double x, double y) { return wing(x, y, 0.0); }},
    };
}

// A bumper, face on: a rounded bar with a grille slot and two fog lamps.
std::vector<Layer> Bumper() {
    return {
        {kOutline,
         [](double x, double y) { return InRoundedBox(x, y, 0.02, 0.28, 0.98, 0.74, 0.16); }},
        {{46, 176, 160},
         [](double x, double y) { return InRoundedBox(x, y, 0.07, 0.33, 0.93, 0.69, 0.12); }},
        {{130, 222, 206},
         [](double x, double y) { return InRoundedBox(x, y, 0.12, 0.36, 0.88, 0.42, 0.03); }},
        {kOutline,
         [](double x, double y) { return InRoundedBox(x, y, 0.32, 0.49, 0.68, 0.61, 0.04); }},
        {kOutline,
         [](double x, double y) {
             return InCircle(x, y, 0.20, 0.55, 0.07) || InCircle(x, y, 0.80, 0.55, 0.07);
         }},
        {{255, 222, 80},
         [](double x, double y) {
             return InCircle(x, y, 0.20, 0.55, 0.045) || InCircle(x, y, 0.80, 0.55, 0.045);
         }},
    };
}

struct Picture {
    const char* file;
    int size;
    std::vector<Layer> layers;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT_FOLDER (writes garage_icon.png, spoiler_*.png, paint_*.png, "
                     "icon_*.png)\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    constexpr int kSprite = 64, kIcon = 128;
    constexpr Rgba kInk{24, 26, 32}, kWhite{255, 255, 255};
    const auto one = [](Rgba ink, bool (*inside)(double, double)) {
        return std::vector<Layer>{{ink, inside}};
    };
    const Picture pictures[] = {{"garage_icon.png", kSprite, one(kInk, Garage)},
                                {"spoiler_wing.png", kSprite, one(kWhite, Wing)},
                                {"spoiler_ducktail.png", kSprite, one(kWhite, Ducktail)},
                                {"spoiler_lip.png", kSprite, one(kWhite, Lip)},
                                {"paint_red.png", kSprite, one({214, 38, 32}, SprayCan)},
                                {"paint_yellow.png", kSprite, one({245, 200, 30}, SprayCan)},
                                {"paint_blue.png", kSprite, one({40, 90, 220}, SprayCan)},
                                {"icon_coin.png", kIcon, Coin()},
                                {"icon_lot.png", kIcon, Lot()},
                                {"icon_repair.png", kIcon, Hammer()},
                                {"icon_paint.png", kIcon, Drop()},
                                {"icon_wheels.png", kIcon, Wheel()},
                                {"icon_spoiler.png", kIcon, SpoilerIcon()},
                                {"icon_bumper.png", kIcon, Bumper()}};
    for (const Picture& picture : pictures) {
        const int size = picture.size;
        const std::vector<std::uint8_t> pixels = DrawLayers(size, picture.layers);
        const std::string path = (folder / picture.file).string();
        if (!stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
