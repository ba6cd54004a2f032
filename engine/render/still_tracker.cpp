#include "engine/render/still_tracker.h"

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>

namespace engine {

namespace {

bool Within(const glm::mat4& a, const glm::mat4& b, float tolerance) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > tolerance) return false;
    return true;
}

}  // namespace

bool StillTracker::Observe(const void* key, const glm::mat4& model, std::uint64_t meshId,
                           std::uint64_t meshVersion, int renders, glm::mat4& still) {
    auto [it, added] = entries_.try_emplace(key);
    Entry& e = it->second;
    e.seen = true;
    // Measured from where the run began, so a slow drift still ends it.
    const int needed = renders << e.doublings;
    if (!added && e.meshId == meshId && e.meshVersion == meshVersion &&
        Within(e.model, model, kTolerance)) {
        if (e.unchanged < needed) ++e.unchanged;
    } else {
        // One that stops and starts again (a car being dented blow by blow) waits longer each
        // time, so it does not have the cached picture drawn again at every pause.
        const int doublings = !added && e.unchanged >= needed
                                  ? std::min(e.doublings + 1, kMaxDoublings)
                                  : e.doublings;
        e = {model, meshId, meshVersion, 0, doublings, true};
    }
    still = e.model;
    return e.unchanged >= (renders << e.doublings);
}

void StillTracker::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.seen) {
            it = entries_.erase(it);
            continue;
        }
        it->second.seen = false;
        ++it;
    }
}

}  // namespace engine
