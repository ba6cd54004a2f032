/*
 * Answers from the bay's current state; an idle bay fails before stages are compared.
 */
#include "game/characters/ai_decision_bay_fix.h"

namespace garage {

bool AIDecisionBayFix::Decide() {
    const GarageRoom* room = bay.get();
    if (!room || !room->IsWorking()) return false;
    return fix == Upgrades::None || room->CurrentFix() == fix;
}

}  // namespace garage
