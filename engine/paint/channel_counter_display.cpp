/*
 * Keeps a list of counters without duplicates and pools their texels into one share, so a large
 * surface weighs more than a small one.
 */
#include "engine/paint/channel_counter_display.h"

#include <algorithm>
#include <cstdint>

namespace engine {

void ChannelCounterDisplay::AddCounter(Ref<ChannelCounter> counter) {
    if (!counter || std::find(counters.begin(), counters.end(), counter) != counters.end()) return;
    counters.push_back(counter);
}

void ChannelCounterDisplay::RemoveCounter(Ref<ChannelCounter> counter) {
    counters.erase(std::remove(counters.begin(), counters.end(), counter), counters.end());
}

float ChannelCounterDisplay::Fraction() const {
    std::int64_t painted = 0, total = 0;
    for (const Ref<ChannelCounter>& counter : counters)
        if (const ChannelCounter* c = counter.get()) {
            painted += c->Count(channel);
            total += c->total();
        }
    if (total <= 0) return 0.0f;
    // NaN fails both comparisons and so falls back to 1 as well. With 30 of 100 texels painted and
    // fullAt 0.4, the result is 0.3 / 0.4, about 0.75.
    const double full = fullAt > 0.0f && fullAt <= 1.0f ? fullAt : 1.0;
    const double share = static_cast<double>(painted) / static_cast<double>(total) / full;
    return std::clamp(static_cast<float>(share), 0.0f, 1.0f);
}

}  // namespace engine
