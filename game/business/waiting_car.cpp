#include "game/business/waiting_car.h"

#include "game/business/car_deal.h"
#include "game/business/wheel_target.h"
#include "game/data/car_info.h"
#include "game/deform/mesh_deform_points.h"
#include "game/garage/garage_room.h"

namespace garage {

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
    r.Field("currentGarageRoom", &WaitingCar::currentGarageRoom);
    r.Field("tempGarage", &WaitingCar::tempGarage);
    r.Property("CarTreatments", &WaitingCar::CarTreatments);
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
