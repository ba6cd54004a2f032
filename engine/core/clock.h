#pragma once
// Real-time clock: wall-clock seconds since the game started, unaffected by pausing. Injectable
// so that a test can decide exactly how much time passes between two readings.

#include <chrono>

namespace engine {

class RealTimeClock {
public:
    virtual ~RealTimeClock() = default;
    /// Seconds since the clock started. Called often (per vertex by work under a budget).
    virtual double Now() = 0;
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

}  // namespace engine
