#pragma once
// A bar that shows value out of maxValue, filled from the left (a dent's progress, a timer).
// Display only: the player does not drag it. Main thread only.

#include <glm/vec4.hpp>

#include "engine/ui/ui_element.h"

namespace engine {

class UiSlider : public UiElement {
public:
    float value = 0.0f;
    float maxValue = 1.0f;
    glm::vec4 fillColor{0.35f, 0.8f, 0.35f, 1.0f};
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.1f, 0.7f};

    /// value / maxValue held to 0..1; 0 when maxValue is not above 0 or either is not finite.
    float normalizedValue() const;

    static void Reflect(auto& r) {
        UiElement::Reflect(r);
        r.Field("value", &UiSlider::value);
        r.Field("maxValue", &UiSlider::maxValue);
        r.Field("fillColor", &UiSlider::fillColor);
        r.Field("backgroundColor", &UiSlider::backgroundColor);
        r.Property("normalizedValue", &UiSlider::normalizedValue);
    }
};

}  // namespace engine
