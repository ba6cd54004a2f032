#pragma once
// Counts the painted texels of a paintable texture per colour channel, with the number of
// texels on the surface. The counts are the texture's own, brought up to date by every paint
// hit (PaintableTexture::Write), so reading them costs nothing. Main thread only.

#include "engine/core/ref.h"
#include "engine/paint/paint_channel.h"
#include "engine/paint/paintable_texture.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class ChannelCounter : public Component {
public:
    /// The texture counted; none: the PaintableTexture on this object.
    Ref<PaintableTexture> paintable;

    /// Painted texels counted on `channel`: those whose byte of that channel is above
    /// PaintableTexture::kPaintedAbove. 0 without a texture that is ready.
    int Count(PaintChannel channel) const;
    /// Texels that lie on the surface (what full cover counts); 0 without a texture.
    int total() const;
    /// Has the texture count every texel anew, for tests and after writes past the painter.
    void Recount();
    /// The texture counted, made ready; null when there is none or it cannot be made.
    PaintableTexture* Source() const;

    static void Reflect(auto& r) {
        r.Field("paintable", &ChannelCounter::paintable);
        r.Property("total", &ChannelCounter::total);
        r.Method("Recount", &ChannelCounter::Recount);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::ChannelCounter);
