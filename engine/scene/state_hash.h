#pragma once
// A stable 64-bit hash of a scene's state, taken from its dump (engine/scene/scene_dump.h), so
// that two runs can be compared by one line: replays of the same scene, script and seed must
// end on the same hash.
//
// It hashes values, not text: numbers with a fraction are rounded to a quantum first (noise
// below it, such as a different float summation order, does not count; a change of a quantum
// or more does), object keys are taken in sorted order, and chosen keys are left out wherever
// they appear. FNV-1a over a tagged, length-prefixed walk of the value, so that ["ab", "c"]
// and ["a", "bc"], or 1 and "1", differ. The same value gives the same hash in every build and
// on every machine of the same byte order.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/json_codec.h"

namespace engine {

struct StateHashOptions {
    /// Numbers with a fraction are hashed as the nearest multiple of this; must be > 0.
    double quantum = 1e-4;
    /// Keys of any object, at any depth, that are not state and are left out (the hash a
    /// dump carries, frame-rate figures).
    std::vector<std::string> skipKeys{"stateHash"};
};

/// The hash of `state`. Throws std::invalid_argument for a quantum that is not a positive
/// finite number.
std::uint64_t StateHash(const Json& state, const StateHashOptions& options = {});

/// `hash` as 16 lowercase hexadecimal digits, as dumps and the game's output show it.
std::string StateHashText(std::uint64_t hash);

}  // namespace engine
