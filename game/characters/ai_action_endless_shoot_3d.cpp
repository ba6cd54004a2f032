/*
 * Entry caches the weapon under one of two types and starts the clock. Each Shoot tick then
 * compares the time since startTime with that weapon's delay or active duration, and Fire restarts
 * the clock.
 */
#include "game/characters/ai_action_endless_shoot_3d.h"

#include "engine/character/character_handle_weapon.h"
#include "engine/scene/game_object.h"

namespace garage {

void AIActionEndlessShoot3D::OnEnterState() {
    engine::AIActionShoot::OnEnterState();
    const engine::CharacterHandleWeapon* hands = Hands();
    const engine::Ref<engine::Weapon> weapon =
        hands ? hands->currentWeapon : engine::Ref<engine::Weapon>();
    meleeWeapon = weapon.As<engine::MeleeWeapon>();
    // A weapon that matches as melee leaves this ref empty, because Shoot tests the projectile ref
    // first.
    projectileWeapon = meleeWeapon ? engine::Ref<engine::ProjectileWeapon>()
                                   : weapon.As<engine::ProjectileWeapon>();
    startTime = time().time;
    isShooting = false;
}

void AIActionEndlessShoot3D::Shoot() {
    const double now = time().time;
    const double elapsed = now - startTime;
    if (const engine::ProjectileWeapon* projectile = projectileWeapon.get()) {
        if (engine::DurationReached(elapsed, projectile->UseDelay())) Fire(now);
        return;
    }
    const engine::MeleeWeapon* melee = meleeWeapon.get();
    if (!melee) return;
    if (isShooting) {
        // The tick that ends the active phase fires nothing.
        if (engine::DurationReached(elapsed, melee->ActiveDuration())) {
            isShooting = false;
            // The next delay counts from this tick, not from when the phase was due: a 0.5 s phase
            // seen ending at 0.52 s does not shorten it by 0.02.
            startTime = now;
        }
        return;
    }
    if (engine::DurationReached(elapsed, melee->UseDelay())) {
        isShooting = true;
        Fire(now);
    }
}

void AIActionEndlessShoot3D::Fire(double now) {
    startTime = now;
    if (engine::CharacterHandleWeapon* hands = Hands()) hands->ShootStart();
    ++shotCount_;
}

}  // namespace garage
