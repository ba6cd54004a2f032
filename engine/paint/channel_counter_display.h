#pragma once
// What a counter display shows: the painted share of one channel over a list of channel
// counters (their counts added up over their totals added up). The garage bay fills the list
// with the car's counter and empties it when the car leaves. Main thread only.

#include <vector>

#include "engine/core/ref.h"
#include "engine/paint/channel_counter.h"
#include "engine/scene/component.h"

namespace engine {

class ChannelCounterDisplay : public Component {
public:
    /// The counters shown; gone ones (destroyed) count for nothing.
    std::vector<Ref<ChannelCounter>> counters;
    /// The channel shown.
    PaintChannel channel = PaintChannel::A;
    /// The painted share shown as full: a job done at 40 % cover fills its bar there. Zero,
    /// negative, above 1 or not a number count as 1.
    float fullAt = 1.0f;

    /// Adds `counter` to the list (once: a counter already there is not added again; none is
    /// ignored).
    void AddCounter(Ref<ChannelCounter> counter);
    /// Takes `counter` off the list.
    void RemoveCounter(Ref<ChannelCounter> counter);
    /// Empties the list.
    void RemoveAllCounters() { counters.clear(); }

    /// The painted share of `channel` over the list as a part of fullAt, 0..1; 0 when the
    /// totals add up to 0.
    float Fraction() const;

    static void Reflect(auto& r) {
        r.Field("counters", &ChannelCounterDisplay::counters);
        r.Field("channel", &ChannelCounterDisplay::channel);
        r.Field("fullAt", &ChannelCounterDisplay::fullAt);
        r.Method("AddCounter", &ChannelCounterDisplay::AddCounter);
        r.Method("RemoveCounter", &ChannelCounterDisplay::RemoveCounter);
        r.Method("RemoveAllCounters", &ChannelCounterDisplay::RemoveAllCounters);
    }
};

}  // namespace engine
