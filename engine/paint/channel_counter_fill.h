#pragma once
// Shows a counter display's share as an image's fill amount, every frame.

#include "engine/core/ref.h"
#include "engine/paint/channel_counter_display.h"
#include "engine/reflect/type_of.h"
#include "engine/ui/ui_image.h"

namespace engine {

class ChannelCounterFill : public ChannelCounterDisplay {
public:
    /// The image filled; none: the UiImage on this object.
    Ref<UiImage> image;

    void Update() override;

    static void Reflect(auto& r) {
        ChannelCounterDisplay::Reflect(r);
        r.Field("image", &ChannelCounterFill::image);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::ChannelCounterFill);
