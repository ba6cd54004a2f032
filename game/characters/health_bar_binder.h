#pragma once
// Shows a character's health on a slider. At Start it takes the Health on its own object (none:
// it does nothing), sets the slider's maximum to the maximum health, once, and its value to the
// health; each hit then sets the value again. A change of health without a hit (a revival)
// shows at the next hit. It stops listening when it is destroyed, so a Health that outlives it
// never calls into it.

#include "engine/character/health.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_slider.h"

namespace garage {

class HealthBarBinder : public engine::Component {
public:
    void OnHit();

    void Start() override;
    void OnDestroy() override;

    static void Reflect(auto& r) {
        r.Field("sliderHealthBar", &HealthBarBinder::sliderHealthBar).Required();
        r.Field("health", &HealthBarBinder::health).ReadOnly();
        r.Method("OnHit", &HealthBarBinder::OnHit);
    }

private:
    engine::Ref<engine::UiSlider> sliderHealthBar;
    engine::Ref<engine::Health> health;
    engine::Ref<engine::Health> listened_;  // whose OnHit holds listener_
    engine::ListenerId listener_ = 0;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::HealthBarBinder);
