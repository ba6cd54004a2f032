/*
 * Steers a CharacterMovement by giving it a unit direction on each action tick. The movement is
 * found on first use and then remembered. Leaving the state sets a zero direction, since the last
 * one set would otherwise stand.
 */
#include "engine/character/ai_action_move_towards_target.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/character/character_movement.h"
#include "engine/scene/game_object.h"

namespace engine {

CharacterMovement* AIActionMoveTowardsTarget::movement() {
    if (!movement_) movement_ = gameObject().GetComponentInParent<CharacterMovement>();
    return movement_.get();
}

// Forgetting the movement makes the next call to movement() search again after a brain reset.
void AIActionMoveTowardsTarget::Initialization() { movement_ = nullptr; }

void AIActionMoveTowardsTarget::Move() {
    const Transform* target = Target();
    if (!target) return;
    CharacterMovement* walker = movement();
    if (!walker) return;
    glm::vec3 toward = target->position() - walker->transform().position();
    toward.y = 0.0f;
    const float distance = glm::length(toward);
    // The 1e-6 floor protects the division below when minimumDistance is 0.
    if (!std::isfinite(distance) || distance <= minimumDistance || distance < 1e-6f)
        walker->SetWantedDirection(glm::vec3(0.0f));
    else
        walker->SetWantedDirection(toward / distance);
}

void AIActionMoveTowardsTarget::OnExitState() {
    if (CharacterMovement* walker = movement()) walker->SetWantedDirection(glm::vec3(0.0f));
}

}  // namespace engine
