#pragma once
// The stock shooting action: while its state lasts, each action tick turns the character to
// face the brain's target (when aimAtTarget and there is one) and calls Shoot, which starts the
// weapon once per entry into the state. Leaving the state stops the weapon. The weapon is the
// current one of handleWeapon: set in the scene, or the ability found on the action's object or
// its nearest parent with one. Derived actions change Shoot and count their shots in
// shotCount, which entering the state sets back to 0. Main thread only.

#include "engine/character/ai_action.h"
#include "engine/character/character_handle_weapon.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"

namespace engine {

class AIActionShoot : public AIAction {
public:
    Ref<CharacterHandleWeapon> handleWeapon;
    bool aimAtTarget = true;

    void Initialization() override;
    void OnEnterState() override;
    void PerformAction() override;
    void OnExitState() override;
    /// Starts the weapon when nothing has been fired since the state was entered.
    virtual void Shoot();

    int shotCount() const { return shotCount_; }

    static void Reflect(auto& r) {
        AIAction::Reflect(r);
        r.Field("handleWeapon", &AIActionShoot::handleWeapon);
        r.Field("aimAtTarget", &AIActionShoot::aimAtTarget);
        r.Property("shotCount", &AIActionShoot::shotCount);
    }

protected:
    /// handleWeapon, looked up when the scene left it empty; null without one.
    CharacterHandleWeapon* Hands();
    /// Turns the character (its model, if it has one) toward the target, about the vertical.
    void Aim();

    int shotCount_ = 0;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::AIActionShoot);
