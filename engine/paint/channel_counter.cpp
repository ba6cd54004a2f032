#include "engine/paint/channel_counter.h"

namespace engine {

int ChannelCounter::Count(PaintChannel channel) const {
    const auto index = static_cast<int>(channel);
    return index >= 0 && index < 4 ? counts_[index] : 0;
}

}  // namespace engine
