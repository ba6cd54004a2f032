/*
 * Start links the health to the slider through one listener; OnHit reads the health afresh rather
 * than taking a value from the event.
 */
#include "game/characters/health_bar_binder.h"

#include "engine/scene/game_object.h"

namespace garage {

void HealthBarBinder::Start() {
    health = gameObject().GetComponent<engine::Health>();
    engine::Health* h = health.get();
    if (!h) return;
    listener_ = h->OnHit.AddListener([this] { OnHit(); });
    // OnDestroy unsubscribes through this ref because health is a reflected field and may refer to
    // another object by then.
    listened_ = h;
    if (engine::UiSlider* slider = sliderHealthBar.get()) {
        slider->maxValue = static_cast<float>(h->maximumHealth);
        slider->value = static_cast<float>(h->currentHealth);
    }
}

void HealthBarBinder::OnHit() {
    engine::UiSlider* slider = sliderHealthBar.get();
    const engine::Health* h = health.get();
    if (slider && h) slider->value = static_cast<float>(h->currentHealth);
}

void HealthBarBinder::OnDestroy() {
    if (engine::Health* h = listened_.get()) h->OnHit.RemoveListener(listener_);
}

}  // namespace garage
