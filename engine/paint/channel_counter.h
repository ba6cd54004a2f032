#pragma once
// Counts the painted texels of a paintable texture per colour channel, with the number of
// texels on the surface. The counting itself comes with the paint toolkit; until then every
// count reads 0.

#include <cstdint>
#include <span>

#include "engine/reflect/json_codec.h"
#include "engine/scene/component.h"

namespace engine {

enum class PaintChannel : std::int32_t { A = 0, R = 1, G = 2, B = 3 };

inline constexpr EnumEntry<PaintChannel> kPaintChannelNames[] = {
    {"A", PaintChannel::A}, {"R", PaintChannel::R}, {"G", PaintChannel::G}, {"B", PaintChannel::B}};
constexpr std::span<const EnumEntry<PaintChannel>> EnumEntries(PaintChannel) {
    return kPaintChannelNames;
}

class ChannelCounter : public Component {
public:
    /// Painted texels counted on `channel`.
    int Count(PaintChannel channel) const;
    /// Texels that lie on the surface.
    int total() const { return total_; }

    static void Reflect(auto& r) { r.Property("total", &ChannelCounter::total); }

private:
    int counts_[4] = {0, 0, 0, 0};
    int total_ = 0;
};

}  // namespace engine
