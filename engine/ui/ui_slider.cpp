#include "engine/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float UiSlider::normalizedValue() const {
    if (!std::isfinite(value) || !std::isfinite(maxValue) || maxValue <= 0.0f) return 0.0f;
    return std::clamp(value / maxValue, 0.0f, 1.0f);
}

}  // namespace engine
