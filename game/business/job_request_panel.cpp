/*
 * Fills the deal panel, plays its show and hide effects and passes the player's answer on to the
 * deal. ShowPanel stores the deal by way of InitPanel, and AcceptJob and DeclineJob act on that
 * stored deal, so a deal has to be shown before it can be answered. Both answers go through
 * OnOffer first. Hiding leaves the stored deal and its preview in place.
 */
#include "game/business/job_request_panel.h"

#include <string>

#include "engine/core/random.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/business/car_deal.h"
#include "game/business/waiting_car.h"

namespace garage {

void JobRequestPanel::ShowPanel(engine::Ref<garage::CarDeal> deal) {
    garage::CarDeal* shown = deal.get();
    if (!shown) return;
    // Showing the stored deal again skips the refill, so the random preview is not drawn anew; a
    // price changed in the meantime does not reach the label either.
    if (deal != carDeal) InitPanel(*shown);
    engine::PlayIfSet(feedbackShowPanel);
}

void JobRequestPanel::AcceptJob() {
    // The copied reference keeps both the check and the answer on one deal, even if carDeal is
    // reassigned during the call.
    engine::Ref<garage::CarDeal> deal = carDeal;
    if (!deal || !OnOffer(*deal)) return;
    deal->ApproveCarDeal();
    engine::PlayIfSet(feedbackHidePanel);
}

void JobRequestPanel::DeclineJob() {
    engine::Ref<garage::CarDeal> deal = carDeal;
    if (!deal || !OnOffer(*deal)) return;
    deal->DeclineDeal();
    engine::PlayIfSet(feedbackHidePanel);
}

void JobRequestPanel::HidePanel() { engine::PlayIfSet(feedbackHidePanel); }

bool JobRequestPanel::OnOffer(const garage::CarDeal& deal) const {
    // A deal hidden from the player (declining switches it off) is on offer no more either.
    if (!deal.IsOnOffer() || deal.isDestroyQueued() || !deal.gameObject().activeInHierarchy())
        return false;
    // A deal without a car, or with one already finished, cannot be answered.
    const WaitingCar* car = deal.Car.get();
    return car && !car->IsFinished();
}

void JobRequestPanel::InitPanel(garage::CarDeal& deal) {
    carDeal = &deal;
    // Stands in for the treatments of a deal without a car, so the price is still written and the
    // tag row gets an empty list.
    static const std::vector<Upgrades> kNone;
    const WaitingCar* car = deal.Car.get();
    const std::vector<Upgrades>& treatments = car ? car->CarTreatments() : kNone;
    const TagRow::Tag tags[] = {
        {imgRepair.get(), Upgrades::Repair},           {imgPaint.get(), Upgrades::Paint},
        {imgWheels.get(), Upgrades::Wheels},           {imgSpoiler.get(), Upgrades::Spoiler},
        {imgBumperFront.get(), Upgrades::BumperFront}, {imgBumperBack.get(), Upgrades::BumperBack}};
    tags_.Show(tags, treatments);
    if (engine::UiLabel* label = txtPrice.get()) label->text = std::to_string(deal.Price);
    static const std::vector<engine::Ref<engine::GameObject>> kNoModels;
    SetDoneCarModel(car ? car->ModelsDoneCars : kNoModels);
}

void JobRequestPanel::SetDoneCarModel(const std::vector<engine::Ref<engine::GameObject>>& models) {
    // Cleared before the early returns, so previewModel() gives none when no new model is placed.
    preview = nullptr;
    engine::GameObject* holder = parentCarDone.get();
    if (!holder) return;
    // Destroys every child of the holder, not just the last preview, so nothing lasting may be
    // parented there.
    for (engine::Transform* child : holder->transform().children())
        scene().Destroy(&child->gameObject());
    // No models: the holder stays empty (a draw from an empty range has nothing to index).
    if (models.empty()) return;
    // The size is passed as the upper bound, so indexing relies on Range leaving it out: 3 models
    // give 0, 1 or 2.
    const int index = engine::random::Range(0, static_cast<int>(models.size()));
    const engine::GameObject* model = models[static_cast<std::size_t>(index)].get();
    if (!model) return;
    preview = &scene().Instantiate(*model, holder);
}

void JobRequestPanel::Reflect(engine::TypeBuilder<JobRequestPanel>& r) {
    r.Field("imgRepair", &JobRequestPanel::imgRepair);
    r.Field("imgPaint", &JobRequestPanel::imgPaint);
    r.Field("imgWheels", &JobRequestPanel::imgWheels);
    r.Field("imgSpoiler", &JobRequestPanel::imgSpoiler);
    r.Field("imgBumperFront", &JobRequestPanel::imgBumperFront);
    r.Field("imgBumperBack", &JobRequestPanel::imgBumperBack);
    r.Field("parentCarDone", &JobRequestPanel::parentCarDone);
    r.Field("txtPrice", &JobRequestPanel::txtPrice);
    r.Field("feedbackShowPanel", &JobRequestPanel::feedbackShowPanel);
    r.Field("feedbackHidePanel", &JobRequestPanel::feedbackHidePanel);
    r.Property("CarDeal", &JobRequestPanel::CarDeal);
    r.Property("previewModel", &JobRequestPanel::previewModel);
    r.Method("ShowPanel", &JobRequestPanel::ShowPanel);
    r.Method("AcceptJob", &JobRequestPanel::AcceptJob);
    r.Method("DeclineJob", &JobRequestPanel::DeclineJob);
    r.Method("HidePanel", &JobRequestPanel::HidePanel);
}

}  // namespace garage
