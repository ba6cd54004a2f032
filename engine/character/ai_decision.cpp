/*
 * Looks the brain up through the parents on each call, so Target needs no cached pointer to it.
 */
#include "engine/character/ai_decision.h"

#include "engine/character/ai_brain.h"
#include "engine/scene/game_object.h"

namespace engine {

AIBrain* AIDecision::brain() const { return gameObject().GetComponentInParent<AIBrain>(); }

Transform* AIDecision::Target() {
    const AIBrain* owner = brain();
    return owner ? owner->Target() : nullptr;
}

}  // namespace engine
