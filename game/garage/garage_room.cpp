#include "game/garage/garage_room.h"

#include <algorithm>

namespace garage {

void GarageRoom::Upgrade() {
    level = std::min(level + 1, kMaxLevel);
    // Entry 0 holds the level-2 props, entry 1 the level-3 ones; a shorter list shows what it has.
    for (int reached = 2; reached <= level; ++reached) {
        const auto index = static_cast<std::size_t>(reached - 2);
        if (index < parentLevelProps.size())
            if (auto* props = parentLevelProps[index].get()) props->SetActive(true);
    }
}

void GarageRoom::ShowStageIndication() {
    if (auto* target = targetStage.get()) target->SetEnabled(true);
    if (auto* feedback = feedbackShowStageIndication.get()) feedback->Play();
}

}  // namespace garage
