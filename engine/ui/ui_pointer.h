#pragma once
// How interface elements take a press: the mouse's left button and each finger are separate
// pointers (engine::Input), so one finger can hold the joystick or a slider while another taps
// a button, and the pointer that went down on an element is the one it follows until it lets
// go. A press on an element is the element's wherever it sits: the on-screen joystick, whose
// corner a button may share, takes only presses off the interface. Main thread only.

#include <glm/vec2.hpp>
#include <optional>

#include "engine/input/input.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Scene;

/// The first pointer that went down over `rect` since the previous frame (none when the
/// element is not shown).
std::optional<Pointer> PointerDownOver(const Input& input, const std::optional<UiRect>& rect);

/// Whether a shown element that takes presses (a button, an interactable slider) covers `at`,
/// in the screen's pixels.
bool IsPressableAt(Scene& scene, glm::vec2 at);

/// Makes the scene's on-screen joystick (MoveInput) leave presses on such elements to them.
void KeepJoystickOffInterface(Scene& scene);

}  // namespace engine
