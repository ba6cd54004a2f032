#pragma once
// Shows a counter display's share as a label's text, a percentage ("42%"), every frame. The
// share is rounded down, so 100% shows only once every texel is painted.

#include <string>

#include "engine/core/ref.h"
#include "engine/paint/channel_counter_display.h"
#include "engine/reflect/type_of.h"
#include "engine/ui/ui_label.h"

namespace engine {

class ChannelCounterText : public ChannelCounterDisplay {
public:
    /// The label written; none: the UiLabel on this object.
    Ref<UiLabel> label;
    /// Written before the number ("Paint " gives "Paint 42%").
    std::string prefix;
    /// Digits after the point, 0..3.
    int decimals = 0;

    /// The text for a share of `fraction` (0..1).
    std::string Format(float fraction) const;
    void Update() override;

    static void Reflect(auto& r) {
        ChannelCounterDisplay::Reflect(r);
        r.Field("label", &ChannelCounterText::label);
        r.Field("prefix", &ChannelCounterText::prefix);
        r.Field("decimals", &ChannelCounterText::decimals).Range(0.0, 3.0);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::ChannelCounterText);
