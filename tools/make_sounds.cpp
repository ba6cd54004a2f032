// Writes the game's short sound effects as 16-bit mono WAV files into the folder given
// (assets/sounds when run by hand): made from sines and noise so they need no recording and
// come out the same on every run.
//
//   make_sounds assets/sounds
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A small generator of our own, so the noise does not depend on the library's.
struct Noise {
    std::uint32_t state = 0x12345678u;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(char(v & 0xff));
        out.put(char(v >> 8));
    };
    const auto bytes = std::uint32_t(samples.size() * 2);
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    for (std::int16_t s : samples) u16(std::uint16_t(s));
    return bool(out);
}

std::vector<std::int16_t> Make(double seconds,
                               const std::function<double(double t, double u)>& wave) {
    const int n = int(seconds * kRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double v = std::clamp(wave(t, t / seconds), -1.0, 1.0);
        samples[std::size_t(i)] = std::int16_t(std::lround(v * 30000.0));
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);

    // A throw: a short whoosh of noise that swells and fades, with a rising tone under it.
    Noise noise;
    double low = 0.0;
    const auto whoosh = Make(0.35, [&](double t, double u) {
        low += 0.25 * (noise.Next() - low);  // soften the noise
        const double env = std::sin(kPi * u);
        return env * (0.7 * low + 0.25 * std::sin(2 * kPi * (220 + 400 * u) * t));
    });
    // A hit: a low thump that dies quickly.
    const auto thump = Make(0.25, [](double t, double u) {
        return std::exp(-18 * t) * std::sin(2 * kPi * (140 - 60 * u) * t);
    });
    // A reward: two bell tones one after the other.
    const auto chime = Make(0.6, [](double t, double) {
        const double a = std::exp(-6 * t) * std::sin(2 * kPi * 880 * t);
        const double later = t - 0.15;
        const double b = later > 0 ? std::exp(-6 * later) * std::sin(2 * kPi * 1320 * later) : 0.0;
        return 0.5 * (a + b);
    });

    // A dent popping out: a soft knock that springs up into one bright ping.
    const auto pop = Make(0.35, [](double t, double) {
        const double knock = std::exp(-40 * t) * std::sin(2 * kPi * (300 + 900 * t) * t);
        const double ping =
            std::exp(-9 * t) * (std::sin(2 * kPi * 1568 * t) + 0.3 * std::sin(2 * kPi * 3136 * t));
        return 0.4 * knock + 0.45 * ping * std::min(1.0, t * 200);
    });
    // A finished car: four rising notes (C, E, G, high C), the last held a little longer.
    const auto fanfare = Make(0.9, [](double t, double) {
        constexpr double kNotes[] = {523.25, 659.25, 783.99, 1046.5};
        constexpr double kStep = 0.12;
        double sum = 0.0;
        for (int i = 0; i < 4; ++i) {
            const double local = t - kStep * i;
            if (local <= 0) continue;
            const double decay = i == 3 ? 3.5 : 9.0;
            const double env = std::min(1.0, local * 150) * std::exp(-decay * local);
            const double f = kNotes[i];
            // A bright, brassy tone: the first partials of a square wave.
            sum += env * (std::sin(2 * kPi * f * local) + 0.33 * std::sin(6 * kPi * f * local) +
                          0.2 * std::sin(10 * kPi * f * local));
        }
        return 0.6 * sum;
    });

    bool ok = WriteWav(folder / "throw.wav", whoosh) && WriteWav(folder / "hit.wav", thump) &&
              WriteWav(folder / "chime.wav", chime) && WriteWav(folder / "pop.wav", pop) &&
              WriteWav(folder / "fanfare.wav", fanfare);
    if (!ok) {
        std::fprintf(stderr, "cannot write the sounds into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
