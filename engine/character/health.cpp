/*
 * Turns hits into lost health and, at zero, into a death. Damage settles the starting health,
 * subtracts, raises OnHit and then hands over to Die, which pays the points before raising
 * OnDeath. The flag dead_ keeps further hits out until ResetHealth or Revive clears it.
 */
#include "engine/character/health.h"

#include <cstdio>

#include "engine/character/game_points.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

std::string Health::error() const {
    if (maximumHealth > 0) return {};
    return "maximumHealth " + std::to_string(maximumHealth) + " is not above 0: it takes no damage";
}

GameObject* Health::lastInstigator() const { return instigator_.get(); }

Health* Health::Struck(const GameObject& hit, const GameObject* spared) {
    if (spared && hit.transform().IsChildOf(spared->transform())) return nullptr;
    Health* health = hit.GetComponentInParent<Health>();
    if (!health || (spared && health->transform().IsChildOf(spared->transform()))) return nullptr;
    return health;
}

void Health::Start() {
    Settle();
    if (const std::string why = error(); !why.empty())
        std::fprintf(stderr, "Health on '%s': %s\n", gameObject().name().c_str(), why.c_str());
}

void Health::Settle() {
    // Damage may arrive before Start, so whichever comes first settles the value. Without the
    // flag, a Health emptied before its Start would be refilled there while still marked dead.
    if (settled_) return;
    settled_ = true;
    if (currentHealth <= 0 || currentHealth > maximumHealth) currentHealth = maximumHealth;
}

void Health::Damage(int amount, GameObject* instigator) {
    if (maximumHealth <= 0 || dead_ || amount <= 0) return;
    Settle();
    instigator_ = instigator;
    // Both sides are non-negative here, so the difference cannot overflow.
    currentHealth = currentHealth > amount ? currentHealth - amount : 0;
    if (currentHealth == 0) dead_ = true;  // before OnHit: a listener's own hit is ignored
    OnHit.Invoke();
    // Read again because an OnHit listener may have called Revive or ResetHealth, which clears
    // dead_ and so calls the death off.
    if (dead_) Die();
}

void Health::Die() {
    // The total first, so that a death listener reads the new one.
    if (GamePoints* points = GamePoints::Instance()) points->AddPoints(pointsWhenDestroyed);
    OnDeath.Invoke();
    if (destroyOnDeath) {
        scene().Destroy(&gameObject());
    } else if (gameObject().activeSelf()) {
        // Remembered only when this death did the switching, so Revive leaves an object that was
        // already inactive as it was.
        switchedOff_ = true;
        gameObject().SetActive(false);
    }
}

void Health::ResetHealth() {
    if (maximumHealth <= 0) return;
    settled_ = true;
    currentHealth = maximumHealth;
    dead_ = false;
}

void Health::Revive() {
    if (maximumHealth <= 0) return;
    ResetHealth();
    if (switchedOff_) {
        switchedOff_ = false;
        gameObject().SetActive(true);
    }
}

}  // namespace engine
