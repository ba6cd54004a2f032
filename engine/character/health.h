#pragma once
// Hit points of an object. Damage takes health off, never below 0, and raises OnHit once the
// damage is subtracted; the hit that leaves none kills it: pointsWhenDestroyed added to the
// GamePoints total, OnDeath, then the object is switched off (or destroyed, with destroyOnDeath).
// A dead Health takes no damage until Revive or ResetHealth; so a death counts once.
//
// A designer's values never break it: damage of 0 or less does nothing, any amount up to
// INT_MAX only empties the bar. currentHealth is held to 1..maximumHealth at Start (0 or less
// starts full). A maximumHealth of 0 or less is refused rather than read as an instant death:
// such a Health takes no damage and never dies, says why in error() and once on stderr at
// Start, and works again once the maximum is mended. Main thread only.

#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace engine {

class GameObject;

class Health : public Component {
public:
    int currentHealth = 100;
    int maximumHealth = 100;
    /// Added to the point total when it dies.
    int pointsWhenDestroyed = 0;
    /// On death the object is destroyed; off, it is switched off (and Revive switches it on).
    bool destroyOnDeath = false;

    SceneEvent<> OnHit;    ///< after each hit, the damage already taken off
    SceneEvent<> OnDeath;  ///< once per death, after the hit's OnHit

    /// Takes `amount` off; `instigator` (may be null) is kept as lastInstigator().
    void Damage(int amount, GameObject* instigator);
    /// Back to full health and alive, switching on the object its death switched off.
    void Revive();
    /// Back to full health and alive; the object's active flag is left as it is.
    void ResetHealth();

    bool dead() const { return dead_; }
    /// Who dealt the last hit (none when unknown or gone).
    GameObject* lastInstigator() const;
    /// Why this Health is refused (maximumHealth not above 0), or empty.
    std::string error() const;

    /// The Health that a hit on `hit` damages: the nearest on it or its parents, or null when
    /// there is none or it belongs to `spared` (a weapon's holder never hurts itself).
    static Health* Struck(const GameObject& hit, const GameObject* spared);

    void Start() override;

    static void Reflect(auto& r) {
        r.Field("currentHealth", &Health::currentHealth);
        r.Field("maximumHealth", &Health::maximumHealth);
        r.Field("pointsWhenDestroyed", &Health::pointsWhenDestroyed);
        r.Field("destroyOnDeath", &Health::destroyOnDeath);
        r.Field("OnHit", &Health::OnHit);
        r.Field("OnDeath", &Health::OnDeath);
        r.Property("dead", &Health::dead);
        r.Method("Damage", &Health::DamageBy);
        r.Method("Revive", &Health::Revive);
        r.Method("ResetHealth", &Health::ResetHealth);
    }

private:
    // Scene events bind one amount; they name no instigator.
    void DamageBy(int amount) { Damage(amount, nullptr); }
    void Settle();
    void Die();

    Ref<GameObject> instigator_;
    bool settled_ = false;
    bool dead_ = false;
    bool switchedOff_ = false;  // our death switched the object off
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::Health);
