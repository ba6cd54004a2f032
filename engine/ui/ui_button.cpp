#include "engine/ui/ui_button.h"

#include "engine/app/input.h"
#include "engine/render/scene_walk.h"

namespace engine {

void UiButton::Update() {
    const Input& input = Input::Of(scene());
    const std::optional<UiRect> rect = ScreenRect();
    const bool over = rect && rect->Contains(input.mousePosition());
    const bool down = input.GetMouseButtonDown(MouseButton::Left);
    const bool up = input.GetMouseButtonUp(MouseButton::Left);
    const bool held = input.GetMouseButton(MouseButton::Left);

    if (down && over && !pressed_) {
        pressed_ = true;
        inside_ = true;
        onPointerDown.Invoke();
    }
    if (!pressed_) return;
    if (inside_ && !over) {
        inside_ = false;
        onPointerExit.Invoke();
    } else if (over) {
        inside_ = true;
    }
    // Down and up in one frame (a quick tap between frames) is a click too. A press let go
    // without an up (the window lost focus) ends without a click: nobody lifted a finger.
    if (up || !held) {
        pressed_ = false;
        onPointerUp.Invoke();
        if (up && over) {
            ++clicks_;
            onClick.Invoke();
        }
    }
}

void UiButton::OnDisable() {
    pressed_ = false;
    inside_ = false;
}

bool IsPointerOverUi(Scene& scene) {
    bool found = false;
    const glm::vec2 pointer = Input::Of(scene).mousePosition();
    ForEachActiveObject(scene, [&](GameObject& object) {
        if (found) return;
        for (const auto& component : object.components())
            if (const auto* button = dynamic_cast<const UiButton*>(component.get()))
                if (const auto rect = button->ScreenRect(); rect && rect->Contains(pointer)) {
                    found = true;
                    return;
                }
    });
    return found;
}

}  // namespace engine
