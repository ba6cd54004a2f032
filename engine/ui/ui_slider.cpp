/*
 * Turns a press on the bar into a drag: Update claims the pointer that went down, follows it by id
 * over later frames and maps its column to a value through ValueAt. Clearing interactable or
 * disabling the component drops the drag.
 */
#include "engine/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_pointer.h"

namespace engine {

float UiSlider::normalizedValue() const {
    if (!std::isfinite(value) || !std::isfinite(maxValue) || maxValue <= 0.0f) return 0.0f;
    return std::clamp(value / maxValue, 0.0f, 1.0f);
}

std::optional<float> UiSlider::ValueAt(const UiRect& rect, float x) const {
    if (!std::isfinite(maxValue) || !(maxValue > 0.0f) || !(rect.size.x > 0.0f) ||
        !std::isfinite(x))
        return std::nullopt;
    // Bar from x 100, 200 wide, maxValue 50: x 150 is share 0.25, so 12.5; x 400 is held to 50.
    const float share = std::clamp((x - rect.min.x) / rect.size.x, 0.0f, 1.0f);
    return std::clamp(share * maxValue, 0.0f, maxValue);
}

void UiSlider::Update() {
    if (!interactable) {
        dragging_ = false;
        return;
    }
    const Input& input = Input::Of(scene());
    const std::optional<UiRect> rect = ScreenRect();
    if (!dragging_) {
        const std::optional<Pointer> down = PointerDownOver(input, rect);
        if (!down) return;
        dragging_ = true;
        owner_ = down->id;
    }
    const std::optional<Pointer> pointer = input.FindPointer(owner_);
    // A finger gone without lifting (the window lost focus) leaves the value where it was.
    if (!pointer || (!pointer->held && !pointer->up)) {
        dragging_ = false;
        return;
    }
    if (!pointer->held) dragging_ = false;  // its last place still counts
    // A bar not shown keeps its drag but not its updates.
    if (!rect) return;
    const std::optional<float> next = ValueAt(*rect, pointer->position.x);
    if (!next || *next == value) return;
    // Stored before the event, so listeners that read the slider see the new value.
    value = *next;
    onValueChanged.Invoke(value);
}

void UiSlider::OnDisable() { dragging_ = false; }

}  // namespace engine
