/*
 * Wraps the stock walk: Target() redirects it to the point, while Move and OnExitState add the
 * start and stop of running after the base call.
 */
#include "game/characters/ai_action_move_towards_point.h"

namespace garage {

void AIActionMoveTowardsPoint::Initialization() {
    AIActionMoveTowardsTarget::Initialization();
    _characterRun = gameObject().GetComponentInParent<engine::CharacterRun>();
}

void AIActionMoveTowardsPoint::Move() {
    AIActionMoveTowardsTarget::Move();
    if (ToRun)
        if (engine::CharacterRun* run = _characterRun.get()) run->RunStart();
}

void AIActionMoveTowardsPoint::OnExitState() {
    AIActionMoveTowardsTarget::OnExitState();
    // ToRun must still be set here for RunStop to be called.
    if (ToRun)
        if (engine::CharacterRun* run = _characterRun.get()) run->RunStop();
}

engine::Transform* AIActionMoveTowardsPoint::Target() {
    engine::GameObject* p = point.get();
    return p ? &p->transform() : nullptr;
}

}  // namespace garage
