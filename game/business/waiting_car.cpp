/*
 * Carries a car through its deal by flags that each step sets and later steps test. Trigger
 * touches remember a bay, and CarPlacedInGarage hands the car to it once the car is approved.
 * OnCarFinished then arms FixedUpdate, which measures the distance to the owner and closes the
 * deal through ReturnToOwner. Control passes between worker and car through the current Workshop,
 * and without one those handovers are skipped while the flags and feedbacks still go ahead.
 */
#include "game/business/waiting_car.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/character/character.h"
#include "engine/core/random.h"
#include "engine/scene/transform.h"
#include "game/business/car_deal.h"
#include "game/business/car_owner.h"
#include "game/business/wheel_target.h"
#include "game/business/workshop.h"
#include "game/data/car_info.h"
#include "game/data/mesh_deform_points.h"

namespace garage {
// Rebuilds the list from scratch, in the order the bay works through it. With Repair missed and
// partTreatments of Spoiler, Spoiler, Wheels the result is Paint, Wheels, Spoiler: the repeat is
// found in the list already and Wheels is no part stage.
void WaitingCar::InitTreatments() {
    carTreatments.clear();
    if (engine::random::Value() <= chanceRepair) {
        carTreatments.push_back(Upgrades::Repair);
        if (CarInfo* info = carInf.get()) info->ShowDentedBody(true);
        if (MeshDeformPoints* dents = MeshDeformer.get()) dents->Init();
    }
    carTreatments.push_back(Upgrades::Paint);
    // Only a car that needs Repair rolls for Wheels; every other car gets them.
    if (carTreatments.size() >= 2) {
        if (engine::random::Value() <= chanceWheels) carTreatments.push_back(Upgrades::Wheels);
    } else {
        carTreatments.push_back(Upgrades::Wheels);
    }
    for (Upgrades part : partTreatments) {
        const bool isPartStage = part == Upgrades::BumperFront || part == Upgrades::BumperBack ||
                                 part == Upgrades::Spoiler;
        if (isPartStage &&
            std::find(carTreatments.begin(), carTreatments.end(), part) == carTreatments.end())
            carTreatments.push_back(part);
    }
}

void WaitingCar::OnCarApproved() {
    isApproved = true;
    SwitchControlToCar();
}

void WaitingCar::CarPlacedInGarage() {
    // A second placement would restart the bay's stages and teleport the worker.
    if (!isApproved || isFinished || isInGarage) return;
    // A copy keeps the handover on this bay even if currentGarageRoom is changed by a trigger
    // meanwhile.
    engine::Ref<engine::Component> bay = currentGarageRoom;
    if (!bay) return;
    // Set before control and car are handed over, so a repeated call made during either stops at
    // the check above.
    isInGarage = true;
    ReturnControlToCharacter();
    if (engine::Component* room = bay.get())
        if (Workshop* workshop = Workshop::Current()) workshop->TakeInCar(*room, *this);
    engine::PlayIfSet(feedbackOnPlaceInGarage);
}

// Setting isFinished both starts the distance check in FixedUpdate and makes CarPlacedInGarage
// refuse the car from here on, so driving through a bay on the way back does not place it again.
void WaitingCar::OnCarFinished() {
    isFinished = true;
    isInGarage = false;
    SwitchControlToCar();
    engine::PlayIfSet(feedbackOnFinishCar);
}

void WaitingCar::FixedUpdate() {
    if (!isFinished || isReturnedToOwner) return;
    garage::CarDeal* deal = CarDeal.get();
    garage::CarOwner* owner = deal ? deal->CarOwner.get() : nullptr;
    if (!owner) return;  // no one to return it to
    const float distance = glm::distance(transform().position(), owner->transform().position());
    // Control goes back to the worker before the deal is closed. ReturnToOwner then sets the flag
    // that ends this check, so the handover is not repeated on the next step.
    if (distance <= distanceToReturnToOwner) {
        ReturnControlToCharacter();
        ReturnToOwner();
    }
}

void WaitingCar::ReturnToOwner() {
    if (isReturnedToOwner) return;
    // The deal is looked up through this copy once for the owner and again after the owner's call,
    // so a deal that is gone by then is skipped.
    engine::Ref<garage::CarDeal> deal = CarDeal;
    if (garage::CarDeal* d = deal.get())
        if (garage::CarOwner* owner = d->CarOwner.get()) owner->OnCarReturned();
    // Set before the deal is told, so a call back into ReturnToOwner from there does nothing. It
    // is set even with no deal or owner.
    isReturnedToOwner = true;
    if (garage::CarDeal* d = deal.get()) d->OnDealFinished();
}

void WaitingCar::OnCarReturned() { engine::PlayIfSet(feedbackOnReturn); }

void WaitingCar::ShowWheelTargets(PartType wheel, bool forPlayer) {
    // Slot 0 is the front right wheel and the fallback. The bounds check matters when the data
    // lists fewer markers: with two entries, the back left wheel asks for slot 3 and shows
    // nothing.
    std::size_t slot = 0;
    if (wheel == PartType::WheelFrontLeft) slot = 1;
    if (wheel == PartType::WheelBackRight) slot = 2;
    if (wheel == PartType::WheelBackLeft) slot = 3;
    if (slot >= wheelTargets.size()) return;
    WheelTarget* target = wheelTargets[slot].get();
    if (!target) return;
    forPlayer ? target->ShowPlayerTarget() : target->ShowAITarget();
}

void WaitingCar::HideAllWheelTargets(bool forPlayer) {
    for (const auto& ref : wheelTargets)
        if (WheelTarget* target = ref.get())
            forPlayer ? target->HidePlayerTarget() : target->HideAITarget();
}

// The bay is looked up on the parent of the touched collider's object. Touching bay A and then a
// trigger that belongs to no bay empties tempGarage but leaves currentGarageRoom at A, so the car
// can still be placed there.
void WaitingCar::OnTriggerEnter(engine::Collider& other) {
    engine::Transform* parent = other.gameObject().transform().parent();
    Workshop* workshop = Workshop::Current();
    tempGarage = parent && workshop ? workshop->BayOn(parent->gameObject()) : nullptr;
    if (tempGarage) currentGarageRoom = tempGarage;
}

// Used both on approval and when the bay is done. The Character comes from the car's own object,
// and no spawn point is passed, unlike the way back, where the worker steps out at pointCarEnter.
void WaitingCar::SwitchControlToCar() {
    if (Workshop* workshop = Workshop::Current())
        workshop->SwitchControlTo(gameObject().GetComponent<engine::Character>(), nullptr, true);
    engine::PlayIfSet(feedbackOnPlayerEnter);
}

void WaitingCar::ReturnControlToCharacter() {
    if (Workshop* workshop = Workshop::Current()) workshop->ReturnControlToWorker(pointCarEnter);
    engine::PlayIfSet(feedbackOnPlayerExit);
}

void WaitingCar::Reflect(engine::TypeBuilder<WaitingCar>& r) {
    r.Field("carObject", &WaitingCar::carObject);
    r.Field("wheelTargets", &WaitingCar::wheelTargets);
    r.Field("CarDeal", &WaitingCar::CarDeal);
    r.Field("animator", &WaitingCar::animator);
    r.Field("carInfo", &WaitingCar::carInfo);
    r.Field("carInf", &WaitingCar::carInf);
    r.Field("pointCarEnter", &WaitingCar::pointCarEnter);
    r.Field("MeshDeformer", &WaitingCar::MeshDeformer);
    r.Field("distanceToReturnToOwner", &WaitingCar::distanceToReturnToOwner);
    r.Field("chanceRepair", &WaitingCar::chanceRepair);
    r.Field("partTreatments", &WaitingCar::partTreatments);
    r.Field("chanceWheels", &WaitingCar::chanceWheels);
    r.Field("feedbackOnPlayerEnter", &WaitingCar::feedbackOnPlayerEnter);
    r.Field("feedbackOnPlayerExit", &WaitingCar::feedbackOnPlayerExit);
    r.Field("feedbackOnFinishCar", &WaitingCar::feedbackOnFinishCar);
    r.Field("feedbackOnReturn", &WaitingCar::feedbackOnReturn);
    r.Field("feedbackOnPlaceInGarage", &WaitingCar::feedbackOnPlaceInGarage);
    r.Field("ModelsDoneCars", &WaitingCar::ModelsDoneCars);
    r.Property("IsApproved", &WaitingCar::IsApproved);
    r.Property("IsFinished", &WaitingCar::IsFinished);
    r.Property("IsReturnedToOwner", &WaitingCar::IsReturnedToOwner);
    // Both bay references are read-only here because OnTriggerEnter is what sets them.
    r.Field("currentGarageRoom", &WaitingCar::currentGarageRoom).ReadOnly();
    r.Field("tempGarage", &WaitingCar::tempGarage).ReadOnly();
    r.Property("CarTreatments", &WaitingCar::CarTreatments);
    r.Property("IsInGarage", &WaitingCar::IsInGarage);
    r.Method("InitTreatments", &WaitingCar::InitTreatments);
    r.Method("OnCarApproved", &WaitingCar::OnCarApproved);
    r.Method("CarPlacedInGarage", &WaitingCar::CarPlacedInGarage);
    r.Method("OnCarFinished", &WaitingCar::OnCarFinished);
    r.Method("ReturnToOwner", &WaitingCar::ReturnToOwner);
    r.Method("OnCarReturned", &WaitingCar::OnCarReturned);
    r.Method("ShowWheelTargets", &WaitingCar::ShowWheelTargets);
    r.Method("HideAllWheelTargets", &WaitingCar::HideAllWheelTargets);
}

}  // namespace garage
