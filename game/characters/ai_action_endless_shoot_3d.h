#pragma once
// An AI action that keeps firing the character's current weapon for as long as its brain state
// lasts, paced by the weapon's own timings (the stock shooting action fires once per entry).
// It will extend the character framework's shooting action, and hold the melee or projectile
// weapon classified at state entry, once the framework has an AI brain and weapons; until then
// it holds its timing and fires nothing.

#include "engine/scene/component.h"

namespace garage {

class AIActionEndlessShoot3D : public engine::Component {
public:
    void OnEnterState() {}
    void Shoot() {}

    static void Reflect(auto& r) {
        r.Field("startTime", &AIActionEndlessShoot3D::startTime);
        r.Field("isShooting", &AIActionEndlessShoot3D::isShooting);
        r.Method("OnEnterState", &AIActionEndlessShoot3D::OnEnterState);
        r.Method("Shoot", &AIActionEndlessShoot3D::Shoot);
    }

private:
    float startTime = 0.0f;   ///< game clock: the last shot or change of attack phase
    bool isShooting = false;  ///< melee only: an attack is in its active phase
};

}  // namespace garage
