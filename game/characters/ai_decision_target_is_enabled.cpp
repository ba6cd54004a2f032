/*
 * Compares the target's layer as a plain number, not a mask, once the target proves active in the
 * hierarchy.
 */
#include "game/characters/ai_decision_target_is_enabled.h"

#include "engine/scene/game_object.h"

namespace garage {

bool AIDecisionTargetIsEnabled::CheckIfTargetIsEnabled() {
    const engine::Transform* target = Target();
    if (!target) return false;
    const engine::GameObject& object = target->gameObject();
    return object.activeInHierarchy() && object.layer() == TargetLayerNumber;
}

}  // namespace garage
