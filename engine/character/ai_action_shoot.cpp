/*
 * Turns the character toward the target and starts its weapon through CharacterHandleWeapon.
 * PerformAction aims before it shoots, so the weapon starts with the new facing. The shot count,
 * cleared on entry, keeps later ticks from starting the weapon again.
 */
#include "engine/character/ai_action_shoot.h"

#include <glm/geometric.hpp>

#include "engine/character/character.h"
#include "engine/character/character_handle_weapon.h"
#include "engine/scene/game_object.h"

namespace engine {

CharacterHandleWeapon* AIActionShoot::Hands() {
    if (!handleWeapon) handleWeapon = gameObject().GetComponentInParent<CharacterHandleWeapon>();
    return handleWeapon.get();
}

void AIActionShoot::Initialization() { Hands(); }

void AIActionShoot::OnEnterState() {
    Hands();
    shotCount_ = 0;
}

void AIActionShoot::PerformAction() {
    if (aimAtTarget) Aim();
    Shoot();
}

void AIActionShoot::Shoot() {
    if (shotCount_ != 0) return;
    if (CharacterHandleWeapon* hands = Hands()) hands->ShootStart();
    // Counted even when no weapon handler was found, so a later tick does not try again until the
    // state is re-entered.
    ++shotCount_;
}

void AIActionShoot::OnExitState() {
    if (CharacterHandleWeapon* hands = Hands()) hands->ShootStop();
}

void AIActionShoot::Aim() {
    const Transform* target = Target();
    CharacterHandleWeapon* hands = Hands();
    if (!target || !hands) return;
    const Character* character = hands->gameObject().GetComponent<Character>();
    GameObject* model = character ? character->model.get() : nullptr;
    // Turns the model when the character has one, which leaves the handler's own object unrotated.
    Transform& body = model ? model->transform() : hands->transform();
    glm::vec3 toward = target->position() - body.position();
    toward.y = 0.0f;
    // Straight above or below (or a target gone to NaN): no bearing to turn to.
    if (!(glm::length(toward) > 1e-4f)) return;
    body.LookAlong(glm::normalize(toward));
}

}  // namespace engine
