#pragma once
// A weapon that shoots: each use copies `projectile` (a template, or an object of the scene) at
// the root of the scene, placed and turned as spawnPoint (none: the weapon's own object), and
// sends it along that forward (-z) at `speed`. The copy's Projectile gets the weapon's holder as
// its owner, so it never hits the shooter. Without a projectile to copy a use does nothing and
// raises no OnUse. Main thread only.

#include "engine/character/weapon.h"
#include "engine/reflect/type_of.h"

namespace engine {

class ProjectileWeapon : public Weapon {
public:
    Ref<GameObject> projectile;
    float speed = 20.0f;  ///< world units/s; not finite: 0
    Ref<GameObject> spawnPoint;

    /// The copy the last use made (none once it is gone).
    GameObject* lastProjectile() const { return last_.get(); }

    static void Reflect(auto& r) {
        Weapon::Reflect(r);
        r.Field("projectile", &ProjectileWeapon::projectile);
        r.Field("speed", &ProjectileWeapon::speed);
        r.Field("spawnPoint", &ProjectileWeapon::spawnPoint);
    }

protected:
    bool Use() override;

private:
    Ref<GameObject> last_;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::ProjectileWeapon);
