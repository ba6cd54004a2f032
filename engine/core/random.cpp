#include "engine/core/random.h"

#include <random>

namespace engine::random {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void Seed(std::uint32_t seed) { Generator().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Value() {
    // std::uniform_real_distribution is half-open; an integer draw over [0, 2^24] makes 1.0
    // reachable and keeps every step exactly representable in a float.
    constexpr std::uint32_t kSteps = 1u << 24;
    const std::uint32_t draw = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(Generator());
    return static_cast<float>(draw) / static_cast<float>(kSteps);
}

float Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine::random
