#include "game/garage/wheels_stage.h"

#include "engine/scene/transform.h"
#include "game/business/wheel_target.h"

namespace garage {
namespace {

// The four wheel slots in the order their markers are shown.
constexpr PartType kWheelSlotOrder[] = {PartType::WheelFrontRight, PartType::WheelFrontLeft,
                                        PartType::WheelBackRight, PartType::WheelBackLeft};

}  // namespace

bool WheelsStage::IsFitted(PartType wheel) const {
    const int index = WheelIndex(wheel);
    return index >= 0 && fitted[static_cast<std::size_t>(index)];
}

void WheelsStage::ShowPickupTargets(const BayContext& bay, bool shown) const {
    for (const auto& target : bay.targetsWheels) ShowTarget(target, shown);
}

void WheelsStage::Clear(const BayContext& bay) {
    engine::GameObject* tools = bay.parentPutWheelTools.get();
    if (!tools) return;
    engine::Transform& parent = tools->transform();
    for (std::size_t i = 0; i < parent.childCount(); ++i)
        if (engine::Transform* child = parent.GetChild(i)) child->gameObject().SetActive(true);
}

void WheelsStage::Enter(const BayContext& bay) {
    engine::SetActive(bay.parentPutWheelTools, true);
    count = 0;
    fitted.assign(4, false);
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
    const int index = WheelIndex(slot);
    if (!fitter.IsHoldingWheel() || index < 0) return false;
    const auto at = static_cast<std::size_t>(index);
    if (fitted[at]) return false;
    fitted[at] = true;
    ++count;
    const GarageCharacter* worker = bay.worker.get();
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
    if (count == 4) bay.finishStage();
    return true;
}

void WheelsStage::OnWheelGrabbed(const BayContext& bay, bool byPlayer) {
    if (WaitingCar* car = bay.waitingCar.get())
        for (PartType slot : kWheelSlotOrder)
            if (!fitted[static_cast<std::size_t>(WheelIndex(slot))])
                car->ShowWheelTargets(slot, byPlayer);
    if (!byPlayer) return;
    ShowPickupTargets(bay, false);
    engine::PlayIfSet(bay.feedbackPutWheel);
}

}  // namespace garage
