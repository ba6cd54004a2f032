#pragma once
// How interface elements take a press: the mouse's left button and each finger are separate
// pointers (engine::Input), so one finger can hold the joystick or a slider while another taps
// a button, and the pointer that went down on an element is the one it follows until it lets
// go. Main thread only.

#include <optional>

#include "engine/input/input.h"
#include "engine/ui/ui_element.h"

namespace engine {

/// The first pointer that went down over `rect` since the previous frame (none when the
/// element is not shown).
std::optional<Pointer> PointerDownOver(const Input& input, const std::optional<UiRect>& rect);

}  // namespace engine
