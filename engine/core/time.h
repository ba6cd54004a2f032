#pragma once

#include <cstdint>

namespace engine {

/// The scene's clocks as seen by components during a frame.
struct Time {
    double time = 0.0;             ///< game clock, s: advances by fixedDeltaTime per physics step
    float deltaTime = 0.0f;        ///< length of the current frame, s (scaled by timeScale), <= 1/3
    float fixedDeltaTime = 0.02f;  ///< length of a physics step, s; at least 0.001
    float timeScale = 1.0f;        ///< >= 0; 0 pauses the game clock, the real-time clock runs on
    std::uint64_t frameCount = 0;  ///< frames completed
    double realtime = 0.0;         ///< real-time clock read at the start of this frame, s
};

/// Whether `duration` seconds have passed after `elapsed` seconds of game clock. The clock is a
/// sum of float steps, so ten 0.02 s steps fall a hair short of 0.2 s: that hair is forgiven.
inline bool DurationReached(double elapsed, double duration) { return elapsed + 1e-6 >= duration; }

}  // namespace engine
