#include "game/business/car_owner.h"

#include "game/business/car_deal.h"

namespace garage {

void CarOwner::Reflect(engine::TypeBuilder<CarOwner>& r) {
    r.Field("imgRepair", &CarOwner::imgRepair);
    r.Field("imgWheels", &CarOwner::imgWheels);
    r.Field("imgPaint", &CarOwner::imgPaint);
    r.Field("target", &CarOwner::target);
    r.Field("feedbackOnCarApprove", &CarOwner::feedbackOnCarApprove);
    r.Field("feedbackOnCarReturned", &CarOwner::feedbackOnCarReturned);
    r.Field("CarDeal", &CarOwner::CarDeal);
    r.Method("Init", &CarOwner::Init);
    r.Method("OnDealApprove", &CarOwner::OnDealApprove);
    r.Method("OnInteractionWithPlayerStart", &CarOwner::OnInteractionWithPlayerStart);
    r.Method("OnInteractionWithPlayerEnd", &CarOwner::OnInteractionWithPlayerEnd);
    r.Method("OnCarReturned", &CarOwner::OnCarReturned);
}

}  // namespace garage
