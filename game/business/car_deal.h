#pragma once
// One job offered to the player: a waiting car, its owner, the lot it stands in and the price
// it pays. Its behaviour comes with the deals.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"

namespace garage {

class CarOwner;
class ParkingLot;
class PointTowards;
class WaitingCar;

class CarDeal : public engine::Component {
public:
    // The members below share their classes' names, so the classes are named with garage::.
    engine::Ref<garage::CarOwner> CarOwner;
    engine::Ref<garage::WaitingCar> Car;
    engine::Ref<garage::ParkingLot> ParkingLot;     ///< set by SetParkingLot
    engine::Ref<garage::PointTowards> pointGarage;  ///< aims at the main bay's car stage
    float timeToDestroy = 2;                        ///< seconds from the deal's end to its deletion
    engine::Ref<engine::FeedbackPlayer> feedbackOnAccept;
    int Price = 0;

    void SetParkingLot(engine::Ref<garage::ParkingLot> lot) { (void)lot; }
    void ApproveCarDeal() {}
    void DeclineDeal() {}
    void OnDealFinished() {}
    /// Target of a delayed call by name.
    void Delete() {}

    static void Reflect(engine::TypeBuilder<CarDeal>& r);

private:
    bool isDeclined = false;
};

}  // namespace garage
