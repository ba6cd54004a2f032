#include "game/business/job_request_panel.h"

#include "game/business/car_deal.h"

namespace garage {

void JobRequestPanel::Reflect(engine::TypeBuilder<JobRequestPanel>& r) {
    r.Field("imgRepair", &JobRequestPanel::imgRepair);
    r.Field("imgPaint", &JobRequestPanel::imgPaint);
    r.Field("imgWheels", &JobRequestPanel::imgWheels);
    r.Field("parentCarDone", &JobRequestPanel::parentCarDone);
    r.Field("txtPrice", &JobRequestPanel::txtPrice);
    r.Field("feedbackShowPanel", &JobRequestPanel::feedbackShowPanel);
    r.Field("feedbackHidePanel", &JobRequestPanel::feedbackHidePanel);
    r.Property("CarDeal", &JobRequestPanel::CarDeal);
    r.Method("ShowPanel", &JobRequestPanel::ShowPanel);
    r.Method("AcceptJob", &JobRequestPanel::AcceptJob);
    r.Method("DeclineJob", &JobRequestPanel::DeclineJob);
    r.Method("HidePanel", &JobRequestPanel::HidePanel);
}

}  // namespace garage
