/*
 * Finds the brain by searching upward on each call, and takes the default target from it.
 */
#include "engine/character/ai_action.h"

#include "engine/character/ai_brain.h"
#include "engine/scene/game_object.h"

namespace engine {

AIBrain* AIAction::brain() const { return gameObject().GetComponentInParent<AIBrain>(); }

Transform* AIAction::Target() {
    const AIBrain* owner = brain();
    return owner ? owner->Target() : nullptr;
}

}  // namespace engine
