#include "engine/ui/ui_button.h"

#include "engine/input/input.h"
#include "engine/ui/ui_pointer.h"

namespace engine {

void UiButton::Update() {
    const Input& input = Input::Of(scene());
    const std::optional<UiRect> rect = ScreenRect();
    if (!pressed_) {
        const std::optional<Pointer> down = PointerDownOver(input, rect);
        if (!down) return;
        pressed_ = true;
        inside_ = true;
        owner_ = down->id;
        onPointerDown.Invoke();
        if (!pressed_) return;  // a listener hid it
    }
    // Only the pointer that pressed it counts; a finger that is gone (the window lost focus)
    // is a press let go without an up.
    const std::optional<Pointer> pointer = input.FindPointer(owner_);
    const bool over = pointer && rect && rect->Contains(pointer->position);
    const bool up = pointer && pointer->up;
    const bool held = pointer && pointer->held;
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
    return IsPressableAt(scene, Input::Of(scene).mousePosition());
}

}  // namespace engine
