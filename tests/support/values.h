#pragma once
// Values that many tests hand the engine: the numbers it must refuse, and the physics step.

#include <limits>

namespace engine::testing {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();
/// The scene's physics step (Time::fixedDeltaTime's default).
inline constexpr float kStep = 0.02f;

}  // namespace engine::testing
