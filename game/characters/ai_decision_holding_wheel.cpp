/*
 * Looks the worker up from the brain's object at every call and caches nothing, so a worker added
 * or removed later counts.
 */
#include "game/characters/ai_decision_holding_wheel.h"

#include "engine/character/ai_brain.h"
#include "engine/scene/game_object.h"
#include "game/garage/garage_character.h"

namespace garage {

bool AIDecisionHoldingWheel::Decide() {
    const engine::AIBrain* owner = brain();
    const GarageCharacter* worker =
        owner ? owner->gameObject().GetComponent<GarageCharacter>() : nullptr;
    return worker && worker->IsHoldingWheel();
}

}  // namespace garage
