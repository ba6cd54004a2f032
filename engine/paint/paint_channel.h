#pragma once
// The colour channels of a paint texture that counters count.

#include <cstdint>
#include <span>

#include "engine/reflect/json_codec.h"

namespace engine {

enum class PaintChannel : std::int32_t { A = 0, R = 1, G = 2, B = 3 };

inline constexpr EnumEntry<PaintChannel> kPaintChannelNames[] = {
    {"A", PaintChannel::A}, {"R", PaintChannel::R}, {"G", PaintChannel::G}, {"B", PaintChannel::B}};
constexpr std::span<const EnumEntry<PaintChannel>> EnumEntries(PaintChannel) {
    return kPaintChannelNames;
}

/// The byte of an RGBA8 texel that holds `channel` (0 r, 1 g, 2 b, 3 a).
constexpr int ByteOf(PaintChannel channel) {
    switch (channel) {
        case PaintChannel::R:
            return 0;
        case PaintChannel::G:
            return 1;
        case PaintChannel::B:
            return 2;
        default:
            return 3;
    }
}

}  // namespace engine
