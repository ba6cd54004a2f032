/*
 * Every call looks the texture up again through Source, so one that is missing or not ready reads
 * as 0, and Recount then does nothing.
 */
#include "engine/paint/channel_counter.h"

#include "engine/scene/game_object.h"

namespace engine {

PaintableTexture* ChannelCounter::Source() const {
    // An assigned reference wins over the component on this object.
    PaintableTexture* paint =
        paintable ? paintable.get() : gameObject().GetComponent<PaintableTexture>();
    return paint && paint->Ready() ? paint : nullptr;
}

int ChannelCounter::Count(PaintChannel channel) const {
    const PaintableTexture* paint = Source();
    return paint ? paint->counts().Count(channel) : 0;
}

int ChannelCounter::total() const {
    const PaintableTexture* paint = Source();
    return paint ? paint->counts().total : 0;
}

void ChannelCounter::Recount() {
    if (PaintableTexture* paint = Source()) paint->Recount();
}

}  // namespace engine
