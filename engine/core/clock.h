#pragma once
// Real-time clock: wall-clock seconds since the game started, unaffected by pausing. Injectable
// so that a test can decide exactly how much time passes between two readings.

#include <chrono>
#include <cstdint>

namespace engine {

class RealTimeClock {
public:
    virtual ~RealTimeClock() = default;
    /// Seconds since the clock started. Called often (per vertex by work under a budget).
    virtual double Now() = 0;
    /// Told by the scene as frame `frameIndex` begins, before it reads the clock; the clocks
    /// that follow the wall ignore it.
    virtual void BeginFrame(std::uint64_t frameIndex) { (void)frameIndex; }
};

/// The real thing: a steady clock started at construction.
class SystemClock final : public RealTimeClock {
public:
    double Now() override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// A clock that only moves when told to.
class ManualClock final : public RealTimeClock {
public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

/// Real time driven by the frame count, for replays: all through frame n (the scene's
/// frameIndex) it reads n * secondsPerFrame, and 0 before the first frame, so work under a
/// real-time budget does the same share of itself in every frame on every machine (within a frame
/// no time passes: such work never pauses).
class FrameClock final : public RealTimeClock {
public:
    /// Throws std::invalid_argument for a frame length that is not a positive finite number.
    explicit FrameClock(double secondsPerFrame);
    double Now() override { return now_; }
    void BeginFrame(std::uint64_t frameIndex) override;

private:
    double secondsPerFrame_;
    double now_ = 0.0;
};

}  // namespace engine
