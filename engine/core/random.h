#pragma once
// The game's random numbers: one seedable generator, main thread only, so that a test that
// seeds it gets the same rolls every run.

#include <cstdint>

namespace engine::random {

/// Restarts the sequence; the same seed gives the same numbers.
void Seed(std::uint32_t seed);

/// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);

/// Uniform float in [0, 1], both ends included.
float Value();

/// Uniform float in [min, max], both ends included.
float Range(float min, float max);

}  // namespace engine::random
