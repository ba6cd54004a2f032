#pragma once
// The weapon-handling ability of a character: holds currentWeapon (set in the scene, or by
// ChangeWeapon) and passes shoot start and stop on to it. The character's object becomes the
// weapon's owner, so the weapon never hurts it. Forbidden, disabled or on an object switched
// off, it starts nothing, and it stops the weapon as it gets so. Main thread only.

#include "engine/character/weapon.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class CharacterHandleWeapon : public Component {
public:
    Ref<Weapon> currentWeapon;
    bool permitted = true;

    void ShootStart();
    void ShootStop();
    /// Stops the weapon held and takes `weapon` (none: empty-handed).
    void ChangeWeapon(Ref<Weapon> weapon);
    void Permit() { permitted = true; }
    void Forbid();

    void Start() override;
    void OnDisable() override { ShootStop(); }

    static void Reflect(auto& r) {
        r.Field("currentWeapon", &CharacterHandleWeapon::currentWeapon);
        r.Field("permitted", &CharacterHandleWeapon::permitted);
        r.Method("ShootStart", &CharacterHandleWeapon::ShootStart);
        r.Method("ShootStop", &CharacterHandleWeapon::ShootStop);
        r.Method("ChangeWeapon", &CharacterHandleWeapon::ChangeWeapon);
        r.Method("Permit", &CharacterHandleWeapon::Permit);
        r.Method("Forbid", &CharacterHandleWeapon::Forbid);
    }

private:
    void Claim();
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::CharacterHandleWeapon);
