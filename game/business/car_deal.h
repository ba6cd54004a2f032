#pragma once
// One job offered to the player: a waiting car, its owner, the lot it stands in and the price
// it pays, 100 per treatment. Created by a lot from a template, offered at its start, then
// approved (the player drives the car to a bay) or declined (hidden at once, the lot counts
// down now); a finished deal reports to the garage manager. Either way it deletes its owner,
// its car and itself timeToDestroy seconds later, and the lot of a finished deal starts its
// countdown only then.
//
// A deal is approved or declined only while it is on offer, and finished once, so a second
// accept, an accept after a decline or a decline of the car being driven changes nothing.
// Main thread only, the delayed Delete included.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"

namespace garage {

class CarOwner;
class ParkingLot;
class PointTowards;
class WaitingCar;

class CarDeal : public engine::Component {
public:
    static constexpr int kPricePerTreatment = 100;

    // The members below share their classes' names, so the classes are named with garage::.
    engine::Ref<garage::CarOwner> CarOwner;
    engine::Ref<garage::WaitingCar> Car;
    engine::Ref<garage::ParkingLot> ParkingLot;     ///< set by SetParkingLot
    engine::Ref<garage::PointTowards> pointGarage;  ///< aims at the main bay's car stage
    float timeToDestroy = 2;                        ///< seconds from the deal's end to its deletion
    engine::Ref<engine::FeedbackPlayer> feedbackOnAccept;
    int Price = 0;

    /// Records the lot and rescales Price from the previous lot's money multiplier to this
    /// one's (truncating, held to the int range; a previous multiplier of 0 or not a number is
    /// not divided by). The deal's start then sets Price to 100 per treatment in any lot.
    void SetParkingLot(engine::Ref<garage::ParkingLot> lot);
    /// Accepts the job: the worker's approval, the car handed to the player, the owner's
    /// marker off, feedbackOnAccept. Only while on offer, and only with a car.
    void ApproveCarDeal();
    /// Refuses the job: hides the deal, frees its lot now and deletes it later. Only while on
    /// offer.
    void DeclineDeal();
    /// Reports the finished job to the garage manager and deletes the deal later. Once, only
    /// for an accepted deal whose car is back with its owner (so never for a declined one).
    void OnDealFinished();
    /// Target of a delayed call by name: frees the lot of a deal that was not declined, then
    /// destroys the owner's, the car's and the deal's objects. Once.
    void Delete();

    bool IsDeclined() const { return isDeclined; }
    /// Accepted: its car has been handed to the player. The car keeps that state; a deal
    /// without a car has nothing to hand over and is never accepted.
    bool IsApproved() const;
    bool IsFinished() const { return isFinished_; }
    /// Neither approved, declined, finished nor deleted: the player may still take or refuse it.
    bool IsOnOffer() const { return !IsApproved() && !isDeclined && !isFinished_ && !isDeleted_; }

    void Start() override;

    static void Reflect(engine::TypeBuilder<CarDeal>& r);

private:
    void ScheduleDelete();

    bool isDeclined = false;
    bool isFinished_ = false;
    bool isDeleted_ = false;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::CarDeal);
