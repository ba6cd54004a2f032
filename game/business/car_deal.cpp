#include "game/business/car_deal.h"

#include "game/business/car_owner.h"
#include "game/business/parking_lot.h"
#include "game/business/waiting_car.h"
#include "game/characters/point_towards.h"

namespace garage {

void CarDeal::Reflect(engine::TypeBuilder<CarDeal>& r) {
    r.Field("CarOwner", &CarDeal::CarOwner);
    r.Field("Car", &CarDeal::Car);
    r.Field("ParkingLot", &CarDeal::ParkingLot);
    r.Field("pointGarage", &CarDeal::pointGarage);
    r.Field("timeToDestroy", &CarDeal::timeToDestroy);
    r.Field("feedbackOnAccept", &CarDeal::feedbackOnAccept);
    r.Field("Price", &CarDeal::Price);
    r.Field("isDeclined", &CarDeal::isDeclined);
    r.Method("SetParkingLot", &CarDeal::SetParkingLot);
    r.Method("ApproveCarDeal", &CarDeal::ApproveCarDeal);
    r.Method("DeclineDeal", &CarDeal::DeclineDeal);
    r.Method("OnDealFinished", &CarDeal::OnDealFinished);
    r.Method("Delete", &CarDeal::Delete);
}

}  // namespace garage
