#include "game/business/parking_lot.h"

#include "game/business/car_deal.h"

namespace garage {

void ParkingLot::Unlock() {
    if (engine::GameObject* sign = canvasLock.get()) sign->SetActive(false);
    if (engine::GameObject* sign = canvasPurchase.get()) sign->SetActive(true);
    isLocked = false;
    CanBePurchased = true;
    if (engine::FeedbackPlayer* feedback = feedbackOnUnlock.get()) feedback->Play();
}

void ParkingLot::Reflect(engine::TypeBuilder<ParkingLot>& r) {
    r.Field("isLocked", &ParkingLot::isLocked);
    r.Field("canvas", &ParkingLot::canvas);
    r.Field("canvasLock", &ParkingLot::canvasLock);
    r.Field("canvasPurchase", &ParkingLot::canvasPurchase);
    r.Field("txtRemainingPrice", &ParkingLot::txtRemainingPrice);
    r.Field("price", &ParkingLot::price);
    r.Field("multipleMoney", &ParkingLot::multipleMoney);
    r.Field("txtRemainingTime", &ParkingLot::txtRemainingTime);
    r.Field("imgFillTimer", &ParkingLot::imgFillTimer);
    r.Field("durationTimer", &ParkingLot::durationTimer);
    r.Field("feedbackOnUnlock", &ParkingLot::feedbackOnUnlock);
    r.Field("feedbackOnPurchase", &ParkingLot::feedbackOnPurchase);
    r.Field("feedbackShowTimer", &ParkingLot::feedbackShowTimer);
    r.Field("feedbackHideTimer", &ParkingLot::feedbackHideTimer);
    r.Field("CanBePurchased", &ParkingLot::CanBePurchased);
    r.Property("RemainingPrice", &ParkingLot::RemainingPrice);
    r.Field("CurrentDeal", &ParkingLot::CurrentDeal);
    r.Field("IsOccupied", &ParkingLot::IsOccupied);
    r.Property("IsCurrentlyBeingPurchased", &ParkingLot::IsCurrentlyBeingPurchased);
    r.Property("IsPurchased", &ParkingLot::IsPurchased);
    r.Field("CarDeals", &ParkingLot::CarDeals);
    r.Field("timerStart", &ParkingLot::timerStart);
    r.Field("remainingTime", &ParkingLot::remainingTime);
    r.Property("IsLocked", &ParkingLot::IsLocked);
    r.Property("MoneyMultiple", &ParkingLot::MoneyMultiple);
    r.Method("Lock", &ParkingLot::Lock);
    r.Method("Unlock", &ParkingLot::Unlock);
    r.Method("Purchase", &ParkingLot::Purchase);
    r.Method("EnterNewCar", &ParkingLot::EnterNewCar);
    r.Method("OnDealEnd", &ParkingLot::OnDealEnd);
}

}  // namespace garage
