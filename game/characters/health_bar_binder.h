#pragma once
// Shows a character's health on a slider and refreshes it when the character is hit. It will
// hold the character framework's health component on its own object, and listen to its hits,
// once the framework has one; until then the bar is left as the scene sets it.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_slider.h"

namespace garage {

class HealthBarBinder : public engine::Component {
public:
    void OnHit() {}

    static void Reflect(auto& r) {
        r.Field("sliderHealthBar", &HealthBarBinder::sliderHealthBar);
        r.Method("OnHit", &HealthBarBinder::OnHit);
    }

private:
    engine::Ref<engine::UiSlider> sliderHealthBar;
};

}  // namespace garage
