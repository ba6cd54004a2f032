#pragma once
// A bar that shows value out of maxValue, filled from the left (a dent's progress, a timer).
// Most are displays; an interactable one is also dragged by the mouse or a finger: the pointer
// that went down on it sets the value from where it is along the bar, held to 0..maxValue,
// until it lets go, and each change raises onValueChanged with the new value. A slider whose
// maxValue is not a finite number above 0 has no range to drag over: a press on it is still
// the interface's, but changes nothing and raises nothing. Main thread only.

#include <glm/vec4.hpp>
#include <optional>

#include "engine/input/input.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/scene_event.h"
#include "engine/ui/ui_element.h"

namespace engine {

class UiSlider : public UiElement {
public:
    float value = 0.0f;
    float maxValue = 1.0f;
    glm::vec4 fillColor{0.35f, 0.8f, 0.35f, 1.0f};
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.1f, 0.7f};
    /// Dragged by the player; off, it only shows its value.
    bool interactable = false;

    /// Raised with the new value whenever a drag changes it (code that sets value does not
    /// raise it). Bound calls in data get their own fixed arguments; listeners get the value.
    SceneEvent<float> onValueChanged;

    /// value / maxValue held to 0..1; 0 when maxValue is not above 0 or either is not finite.
    float normalizedValue() const;
    /// The value a pointer at pixel column `x` sets on a bar drawn at `rect`: its share of the
    /// bar's width times maxValue, held to 0..maxValue; nothing when maxValue is not a finite
    /// number above 0 or the bar has no width.
    std::optional<float> ValueAt(const UiRect& rect, float x) const;
    /// Held by a pointer now.
    bool dragging() const { return dragging_; }

    void Update() override;
    void OnDisable() override;

    static void Reflect(auto& r) {
        UiElement::Reflect(r);
        r.Field("value", &UiSlider::value);
        r.Field("maxValue", &UiSlider::maxValue);
        r.Field("fillColor", &UiSlider::fillColor);
        r.Field("backgroundColor", &UiSlider::backgroundColor);
        r.Field("interactable", &UiSlider::interactable);
        r.Field("onValueChanged", &UiSlider::onValueChanged);
        r.Property("normalizedValue", &UiSlider::normalizedValue);
        r.Property("dragging", &UiSlider::dragging);
    }

private:
    bool dragging_ = false;
    PointerId owner_ = kMousePointer;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::UiSlider);
