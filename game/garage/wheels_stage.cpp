/*
 * Keeps a flag per wheel slot and a count of wheels, and drives the slot markers and pick-up
 * indicators along with them. Enter resets both records, a grab shows markers over the slots still
 * empty, and a fit sets the flag, raises the count and hides markers again. FitWheel and IsFitted
 * reach the flags through SlotOf, which answers null for values that are not wheels.
 */
#include "game/garage/wheels_stage.h"

#include <utility>

#include "engine/scene/transform.h"
#include "game/business/wheel_target.h"

namespace garage {
namespace {

// The four wheel slots in the order their markers are shown.
constexpr PartType kWheelSlotOrder[] = {PartType::WheelFrontRight, PartType::WheelFrontLeft,
                                        PartType::WheelBackRight, PartType::WheelBackLeft};

}  // namespace

const bool* WheelsStage::SlotOf(PartType wheel) const {
    const int index = WheelIndex(wheel);
    if (index < 0 || static_cast<std::size_t>(index) >= fitted.size()) return nullptr;
    return &fitted[static_cast<std::size_t>(index)];
}

bool* WheelsStage::SlotOf(PartType wheel) {
    // The const overload does the bounds check for both; casting its const away is allowed because
    // this object is not const here.
    return const_cast<bool*>(std::as_const(*this).SlotOf(wheel));
}

bool WheelsStage::IsFitted(PartType wheel) const {
    const bool* slot = SlotOf(wheel);
    return slot && *slot;
}

void WheelsStage::ShowPickupTargets(const BayContext& bay, bool shown) const {
    for (const auto& target : bay.targetsWheels) ShowTarget(target, shown);
}

void WheelsStage::Clear(const BayContext& bay) {
    engine::GameObject* tools = bay.parentPutWheelTools.get();
    if (!tools) return;
    engine::Transform& parent = tools->transform();
    // Only direct children are turned on; the parent's own active flag is set in Enter.
    for (std::size_t i = 0; i < parent.childCount(); ++i)
        if (engine::Transform* child = parent.GetChild(i)) child->gameObject().SetActive(true);
}

void WheelsStage::Enter(const BayContext& bay) {
    engine::SetActive(bay.parentPutWheelTools, true);
    // Both records are reset together: a flag left from the last car would make FitWheel refuse
    // that slot, and a leftover count of 1 would end the stage after three wheels.
    count = 0;
    fitted.fill(false);
    if (CarInfo* info = bay.car.get()) info->DisableWheels();
    ShowPickupTargets(bay, true);
    engine::PlayIfSet(bay.feedbackWheelStart);
    engine::PlayIfSet(bay.feedbackShowWheelsCanvas);
}

void WheelsStage::Leave(const BayContext& bay) { engine::PlayIfSet(bay.feedbackHideWheelsCanvas); }

void WheelsStage::Done(const BayContext& bay) {
    if (GarageCharacter* helper = bay.aiWorker.get()) helper->ClearState();
    // Fitting hides only the fitter's kind of marker; a finished car keeps none.
    if (WaitingCar* car = bay.waitingCar.get()) {
        car->HideAllWheelTargets(true);
        car->HideAllWheelTargets(false);
    }
}

bool WheelsStage::FitWheel(const BayContext& bay, PartType slot, GarageCharacter& fitter) {
    bool* fittedHere = SlotOf(slot);
    // Every refusal comes before the first change, so a false result leaves flags, count and
    // markers as they were.
    if (!fitter.IsHoldingWheel() || !fittedHere || *fittedHere) return false;
    *fittedHere = true;
    // The index cannot be negative here, as SlotOf found a flag for the same slot.
    const auto at = static_cast<std::size_t>(WheelIndex(slot));
    ++count;
    const GarageCharacter* worker = bay.worker.get();
    // The fitter is the player when it sits on the same object as the bay's worker. With no worker
    // in the bay, it is treated as the co-worker.
    const bool isPlayer = worker && &worker->gameObject() == &fitter.gameObject();
    if (WaitingCar* car = bay.waitingCar.get()) {
        car->HideAllWheelTargets(isPlayer);
        // The other worker's marker over this slot goes too: the slot takes no second wheel.
        if (at < car->wheelTargets.size())
            if (WheelTarget* target = car->wheelTargets[at].get())
                isPlayer ? target->HideAITarget() : target->HidePlayerTarget();
    }
    ShowPickupTargets(bay, true);
    fitter.ClearState();
    // The count decides, not the flags: after SetCount(3), the next wheel accepted ends the stage.
    if (count == 4) bay.finishStage();
    return true;
}

void WheelsStage::OnWheelGrabbed(const BayContext& bay, bool byPlayer) {
    if (WaitingCar* car = bay.waitingCar.get())
        for (PartType slot : kWheelSlotOrder)
            if (!IsFitted(slot)) car->ShowWheelTargets(slot, byPlayer);
    // The co-worker's grab stops here, so the player's pick-up indicators and feedback are not
    // affected by it.
    if (!byPlayer) return;
    ShowPickupTargets(bay, false);
    engine::PlayIfSet(bay.feedbackPutWheel);
}

}  // namespace garage
