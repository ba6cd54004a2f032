#pragma once
// How much of an image a fill amount shows: a part of the rectangle (horizontal fills from the
// left, vertical from the bottom) or, for a radial fill, a pie slice from the top, clockwise.
// In unit coordinates of the image (0, 0 top-left, 1, 1 bottom-right), which are also its uv.

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "engine/reflect/json_codec.h"

namespace engine {

enum class UiFillMethod : std::uint8_t { Horizontal = 0, Vertical, Radial };
inline constexpr EnumEntry<UiFillMethod> kUiFillMethodNames[] = {
    {"Horizontal", UiFillMethod::Horizontal},
    {"Vertical", UiFillMethod::Vertical},
    {"Radial", UiFillMethod::Radial}};
constexpr std::span<const EnumEntry<UiFillMethod>> EnumEntries(UiFillMethod) {
    return kUiFillMethodNames;
}

/// The fill amount held to 0..1 (NaN counts as 0).
float ClampFill(float amount);

/// The shown part of a horizontal or vertical fill: min and max corners in unit coordinates.
struct UnitRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{1.0f};
};
UnitRect LinearFillRect(UiFillMethod method, float amount);

/// A radial fill as a fan around the centre (0.5, 0.5): the outline points from the top
/// centre clockwise to where the fill ends, on the square's edge, corners included. Empty for
/// nothing shown; the whole outline (back to the top) for a full fill.
std::vector<glm::vec2> RadialFillOutline(float amount);

}  // namespace engine
