#include "game/business/car_deal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/scene.h"
#include "game/business/car_owner.h"
#include "game/business/parking_lot.h"
#include "game/business/point_towards.h"
#include "game/business/waiting_car.h"
#include "game/business/workshop.h"

namespace garage {
namespace {

// Truncated toward zero and held to the int range, so that no factor overflows the price.
int Truncated(double value) {
    // NaN fails both limit comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (value >= kMax) return std::numeric_limits<int>::max();
    if (value <= kMin) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void CarDeal::Start() {
    // A deal without a car has nothing to price and keeps the price it was given.
    if (WaitingCar* car = Car.get()) {
        car->InitTreatments();
        const std::vector<Upgrades>& treatments = car->CarTreatments();
        if (garage::CarOwner* owner = CarOwner.get()) owner->Init(treatments);
        constexpr std::size_t kMost = std::numeric_limits<int>::max() / kPricePerTreatment;
        Price = static_cast<int>(std::min(treatments.size(), kMost)) * kPricePerTreatment;
    }
    if (PointTowards* arrow = pointGarage.get())
        if (Workshop* workshop = Workshop::Current()) workshop->PointAtMainBay(*arrow);
}

// Takes the old lot's factor out before putting the new one in, so factors don't pile up: 150 on a
// 1.5 lot goes back to 100, then becomes 200 on a 2.0 lot. Truncation can lose a unit per move: 5
// becomes 7 at 1.5, and 7 goes back to 4.
void CarDeal::SetParkingLot(engine::Ref<garage::ParkingLot> lot) {
    if (garage::ParkingLot* previous = ParkingLot.get()) {
        const double factor = previous->MoneyMultiple();
        if (factor != 0.0 && std::isfinite(factor)) Price = Truncated(Price / factor);
    }
    ParkingLot = lot;
    if (garage::ParkingLot* next = lot.get()) {
        const double factor = next->MoneyMultiple();
        if (std::isfinite(factor)) Price = Truncated(Price * factor);
    }
}

bool CarDeal::IsApproved() const {
    const WaitingCar* car = Car.get();
    return car && car->IsApproved();
}

void CarDeal::ApproveCarDeal() {
    if (!IsOnOffer() || !Car) return;
    if (Workshop* workshop = Workshop::Current()) workshop->WorkerApprovesCar();
    if (WaitingCar* car = Car.get()) car->OnCarApproved();
    if (garage::CarOwner* owner = CarOwner.get()) owner->OnDealApprove();
    if (engine::FeedbackPlayer* feedback = feedbackOnAccept.get()) feedback->Play();
}

void CarDeal::DeclineDeal() {
    if (!IsOnOffer()) return;
    isDeclined = true;
    gameObject().SetActive(false);
    // Frees the lot at once instead of after the delay; Delete checks isDeclined so as not to
    // report the end a second time.
    if (garage::ParkingLot* lot = ParkingLot.get()) lot->OnDealEnd();
    ScheduleDelete();  // runs although the object is inactive
}

void CarDeal::OnDealFinished() {
    // Only the car's return ends a deal: a script may call this on any deal, at any time.
    const WaitingCar* car = Car.get();
    if (isDeclined || isFinished_ || isDeleted_ || !IsApproved() || !car ||
        !car->IsReturnedToOwner())
        return;
    isFinished_ = true;
    if (Workshop* workshop = Workshop::Current()) workshop->OnDealFinished(this);
    ScheduleDelete();
}

void CarDeal::ScheduleDelete() {
    // A delay that is not a number would never fall due and keep the lot occupied for ever.
    const float delay = std::isfinite(timeToDestroy) && timeToDestroy > 0 ? timeToDestroy : 0.0f;
    Invoke("Delete", delay);
}

// Reached through the timer or by its reflected name, hence the guard against a second run. For a
// finished deal, the lot stays taken until this point.
void CarDeal::Delete() {
    if (isDeleted_) return;
    isDeleted_ = true;
    if (!isDeclined)
        if (garage::ParkingLot* lot = ParkingLot.get()) lot->OnDealEnd();
    // The car may have moved under a bay by now; it goes all the same.
    engine::Scene& s = scene();
    if (garage::CarOwner* owner = CarOwner.get()) s.Destroy(&owner->gameObject());
    if (WaitingCar* car = Car.get()) s.Destroy(&car->gameObject());
    s.Destroy(&gameObject());
}

void CarDeal::Reflect(engine::TypeBuilder<CarDeal>& r) {
    r.Field("CarOwner", &CarDeal::CarOwner);
    r.Field("Car", &CarDeal::Car);
    r.Field("ParkingLot", &CarDeal::ParkingLot);
    r.Field("pointGarage", &CarDeal::pointGarage);
    r.Field("timeToDestroy", &CarDeal::timeToDestroy).Range(0, 3600);
    r.Field("feedbackOnAccept", &CarDeal::feedbackOnAccept);
    r.Field("Price", &CarDeal::Price);
    r.Field("isDeclined", &CarDeal::isDeclined).ReadOnly();
    r.Property("IsApproved", &CarDeal::IsApproved);
    r.Property("IsFinished", &CarDeal::IsFinished);
    r.Property("IsOnOffer", &CarDeal::IsOnOffer);
    r.Method("SetParkingLot", &CarDeal::SetParkingLot);
    r.Method("ApproveCarDeal", &CarDeal::ApproveCarDeal);
    r.Method("DeclineDeal", &CarDeal::DeclineDeal);
    r.Method("OnDealFinished", &CarDeal::OnDealFinished);
    r.Method("Delete", &CarDeal::Delete);
}

}  // namespace garage
