#pragma once
// An AI action that keeps firing the character's current weapon for as long as its brain state
// lasts, paced by the weapon's own timings (the stock shooting action fires once per entry).
// The weapon is classified at state entry: a projectile weapon fires one delayBeforeUse after
// the entry and after each shot; a melee weapon waits one delayBeforeUse, fires and is active
// (isShooting) for one activeDuration, firing nothing, then waits again. Each phase change and
// shot comes at the first action tick at which its time has passed. A weapon changed while the
// state lasts is seen at the next entry; one that is neither kind, or none, fires nothing.

#include "engine/character/ai_action_shoot.h"
#include "engine/character/melee_weapon.h"
#include "engine/character/projectile_weapon.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"

namespace garage {

class AIActionEndlessShoot3D : public engine::AIActionShoot {
public:
    void OnEnterState() override;
    void Shoot() override;

    static void Reflect(auto& r) {
        engine::AIActionShoot::Reflect(r);
        r.Property("startTime", &AIActionEndlessShoot3D::StartTime);
        r.Field("meleeWeapon", &AIActionEndlessShoot3D::meleeWeapon).ReadOnly();
        r.Field("projectileWeapon", &AIActionEndlessShoot3D::projectileWeapon).ReadOnly();
        r.Field("isShooting", &AIActionEndlessShoot3D::isShooting).ReadOnly();
        r.Method("OnEnterState", &AIActionEndlessShoot3D::OnEnterState);
        r.Method("Shoot", &AIActionEndlessShoot3D::Shoot);
    }

private:
    float StartTime() const { return static_cast<float>(startTime); }
    void Fire(double now);

    /// Game clock at the last shot or change of attack phase, in the clock's own precision.
    double startTime = 0.0;
    engine::Ref<engine::MeleeWeapon> meleeWeapon;
    engine::Ref<engine::ProjectileWeapon> projectileWeapon;
    bool isShooting = false;  ///< melee only: an attack is in its active phase
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIActionEndlessShoot3D);
