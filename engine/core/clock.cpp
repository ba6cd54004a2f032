#include "engine/core/clock.h"

namespace engine {

double SystemClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
