#pragma once
// World labels and markers give way to the screen's own interface: one that would overlap a
// panel, a label or a button of the screen is pushed off it when a short push clears it, and is
// not drawn otherwise, so a tag over an owner's head never covers the purse or a hint. One that
// runs over the screen's edge is moved inside it; one whose centre is off the screen is not
// drawn. Main thread only.

#include <glm/vec2.hpp>
#include <optional>
#include <span>

#include "engine/ui/ui_element.h"

namespace engine {

/// Whether two rectangles share more than an edge.
bool RectsOverlap(const UiRect& a, const UiRect& b);

/// The square round the on-screen joystick at rest on a `screen`-pixel screen, as the
/// application draws it (a ring of 0.12 of the shorter side, 1.6 radii in from the bottom-left
/// corner): world markers keep off it too.
UiRect JoystickRestRect(glm::vec2 screen);

/// Where a world element or marker of `rect` may be drawn on a `screen`-pixel screen beside the
/// `interface` rectangles: nowhere when its centre is off the screen; else moved inside the
/// screen's edges, then, when it overlaps one of
/// them, pushed the shortest way off it (at most `maxPush` pixels, and clear of all of them and
/// inside the screen); nothing when no such place exists.
std::optional<UiRect> KeepOutOfInterface(const UiRect& rect, glm::vec2 screen,
                                         std::span<const UiRect> interface, float maxPush);

}  // namespace engine
