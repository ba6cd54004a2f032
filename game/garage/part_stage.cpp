/*
 * Enter copies the car's variant list, reached through a member pointer, and FitPart later
 * searches that copy by Id. A part can therefore fit only after an Enter that found a car and
 * before the next Clear.
 */
#include "game/garage/part_stage.h"

namespace garage {

void PartStage::Clear(const BayContext&) { current.clear(); }

void PartStage::Enter(const BayContext& bay) {
    const CarInfo* info = bay.car.get();
    if (!info) return;
    const std::vector<engine::Ref<PartInfo>>& parts = info->*variants;
    current = parts;
    // A shorter list than the stage offers leaves the missing options empty.
    auto entry = [&](std::size_t i) {
        // With `offered` 2 and three variants, entry(2) is empty although parts[2] exists.
        return i < offered && i < parts.size() ? parts[i] : engine::Ref<PartInfo>{};
    };
    if (bay.choicePanel) bay.choicePanel->ShowPartsChoice(entry(0), entry(1), entry(2));
}

void PartStage::FitPart(const BayContext& bay, const PartInfo& carried) {
    for (const auto& variant : current) {
        PartInfo* part = variant.get();
        if (!part || part->Id != carried.Id) continue;
        part->gameObject().SetActive(true);
        if (GarageCharacter* worker = bay.worker.get()) worker->ReleasePart();
        bay.finishStage();
        // The first match ends the search, so of variants sharing an Id only the earliest shows.
        return;
    }
}

}  // namespace garage
