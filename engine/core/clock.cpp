#include "engine/core/clock.h"

#include <cmath>
#include <stdexcept>

namespace engine {

double SystemClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

FrameClock::FrameClock(double secondsPerFrame) : secondsPerFrame_(secondsPerFrame) {
    if (!std::isfinite(secondsPerFrame) || secondsPerFrame <= 0.0)
        throw std::invalid_argument("a frame clock needs a positive frame length");
}

void FrameClock::BeginFrame(std::uint64_t frameIndex) {
    // A product rather than a running sum: frame 100000 reads the same whatever came before.
    now_ = static_cast<double>(frameIndex) * secondsPerFrame_;
}

}  // namespace engine
