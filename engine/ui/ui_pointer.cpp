/*
 * Tests points against elements' screen rectangles: PointerDownOver finds the pointer that starts
 * a press on one element, while KeepJoystickOffInterface gives MoveInput a test, backed by
 * IsPressableAt, for points the interface claims.
 */
#include "engine/ui/ui_pointer.h"

#include "engine/input/move_input.h"
#include "engine/scene/scene_walk.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_slider.h"

namespace engine {

std::optional<Pointer> PointerDownOver(const Input& input, const std::optional<UiRect>& rect) {
    std::optional<Pointer> found;
    if (!rect) return found;
    input.ForEachPointer([&](const Pointer& p) {
        // The callback cannot end the walk, so !found keeps the first match when two pointers go
        // down in the same frame.
        if (!found && p.down && rect->Contains(p.position)) found = p;
    });
    return found;
}

bool IsPressableAt(Scene& scene, glm::vec2 at) {
    bool found = false;
    ForEachActiveObject(scene, [&](GameObject& object) {
        if (found) return;
        for (const auto& component : object.components()) {
            const auto* element = dynamic_cast<const UiElement*>(component.get());
            // A null element stays null through both casts, so past the takesPresses check element
            // is never null.
            const auto* slider = dynamic_cast<const UiSlider*>(element);
            const bool takesPresses =
                dynamic_cast<const UiButton*>(element) || (slider && slider->interactable);
            if (!takesPresses) continue;
            if (const auto rect = element->ScreenRect(); rect && rect->Contains(at)) {
                found = true;
                return;
            }
        }
    });
    return found;
}

void KeepJoystickOffInterface(Scene& scene) {
    // The scene owns its systems, so the move input never outlives the scene it asks.
    MoveInput::Of(scene).SetInterfaceTest(
        [&scene](const glm::vec2& at) { return IsPressableAt(scene, at); });
}

}  // namespace engine
