/*
 * Forwards shoot commands to the held weapon, claiming ownership before each start; an empty
 * reference makes them do nothing.
 */
#include "engine/character/character_handle_weapon.h"

#include "engine/character/weapon.h"
#include "engine/scene/game_object.h"

namespace engine {

void CharacterHandleWeapon::Claim() {
    if (Weapon* weapon = currentWeapon.get()) weapon->owner = &gameObject();
}

void CharacterHandleWeapon::Start() { Claim(); }

void CharacterHandleWeapon::ShootStart() {
    if (!permitted || !isActiveAndEnabled()) return;
    // The weapon may have been set by code since Start.
    Claim();
    if (Weapon* weapon = currentWeapon.get()) weapon->InputStart();
}

// Ignores permitted, so Forbid can clear the flag first and still stop the weapon.
void CharacterHandleWeapon::ShootStop() {
    if (Weapon* weapon = currentWeapon.get()) weapon->InputStop();
}

void CharacterHandleWeapon::ChangeWeapon(Ref<Weapon> weapon) {
    // Must precede the assignment, or the stop would reach the new weapon.
    ShootStop();
    currentWeapon = weapon;
    Claim();
}

void CharacterHandleWeapon::Forbid() {
    permitted = false;
    ShootStop();
}

}  // namespace engine
