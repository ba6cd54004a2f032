/*
 * Copies a template object, places it at the muzzle and sets it moving.
 */
#include "engine/character/projectile_weapon.h"

#include <cmath>

#include "engine/character/projectile.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

bool ProjectileWeapon::Use() {
    const GameObject* original = projectile.get();
    // On false, Weapon::Advance returns straight to Idle, without calling EndUse.
    if (!original) return false;
    const Transform& from = spawnPoint ? spawnPoint->transform() : transform();
    // Copied out before Instantiate, so nothing it does to the scene can alter the pose or heading
    // of this shot.
    const glm::vec3 position = from.position();
    const glm::quat rotation = from.rotation();
    const glm::vec3 forward = from.forward();
    GameObject& shot = scene().Instantiate(*original);
    shot.transform().SetPositionAndRotation(position, rotation);
    if (Projectile* p = shot.GetComponent<Projectile>()) p->owner = &Holder();
    if (Rigidbody* body = shot.GetComponent<Rigidbody>())
        body->SetVelocity(forward * (std::isfinite(speed) ? speed : 0.0f));
    last_ = &shot;
    return true;
}

}  // namespace engine
