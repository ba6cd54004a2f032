/*
 * Counts hammered dents against the number of points on the waiting car's deformer and ends the
 * stage once the count reaches it. Enter has to run for each car, since it is what sets the count
 * back to 0.
 */
#include "game/garage/repair_stage.h"

namespace garage {

void RepairStage::Enter(const BayContext& bay) {
    dentsRepaired = 0;
    engine::SetActive(bay.parentRepairTools, true);
    ShowTarget(bay.targetHammer, true);
    engine::PlayIfSet(bay.feedbackShowRepairCanvas);
}

void RepairStage::Leave(const BayContext& bay) { engine::PlayIfSet(bay.feedbackHideRepairCanvas); }

bool RepairStage::RepairDent(const BayContext& bay) {
    ++dentsRepaired;
    const WaitingCar* car = bay.waitingCar.get();
    const MeshDeformPoints* dents = car ? car->MeshDeformer.get() : nullptr;
    // With 3 points, the calls that count 1 and 2 return false and the third goes on. Without a
    // car or a deformer, the first dent already ends the stage.
    if (dents && dentsRepaired < dents->NumOfPoints()) return false;
    if (CarInfo* info = bay.car.get()) info->ShowDentedBody(false);
    bay.finishStage();
    return true;
}

void RepairStage::OnHammerGrabbed(const BayContext& bay) {
    engine::SetActive(bay.parentRepairTools, false);
    if (WaitingCar* car = bay.waitingCar.get())
        if (MeshDeformPoints* dents = car->MeshDeformer.get()) dents->ShowTargets();
}

}  // namespace garage
