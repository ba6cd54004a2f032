/*
 * Links a deal's owner figure to the deal, its car and the workshop's request panel. The deal
 * drives the first half: its start passes the treatments to Init, its approval calls
 * OnDealApprove. Meeting and leaving the player open and close the shared panel, and the car's
 * return is passed on to the car through the deal. The figure keeps no deal state of its own and
 * asks the deal each time.
 */
#include "game/business/car_owner.h"

#include "game/business/car_deal.h"
#include "game/business/job_request_panel.h"
#include "game/business/waiting_car.h"
#include "game/business/workshop.h"

namespace garage {
namespace {

// Looked up afresh on each use; null without a current workshop, so callers must check it.
garage::JobRequestPanel* Panel() {
    Workshop* workshop = Workshop::Current();
    return workshop ? workshop->JobRequestPanel() : nullptr;
}

}  // namespace

void CarOwner::Start() {
    if (engine::OffscreenIndicator* marker = target.get()) marker->SetEnabled(true);
}

void CarOwner::Init(std::vector<Upgrades> treatments) {
    // The array's order is the order the icons are packed in. An unset icon goes in as a null
    // pointer.
    const TagRow::Tag tags[] = {
        {imgRepair.get(), Upgrades::Repair},           {imgPaint.get(), Upgrades::Paint},
        {imgWheels.get(), Upgrades::Wheels},           {imgSpoiler.get(), Upgrades::Spoiler},
        {imgBumperFront.get(), Upgrades::BumperFront}, {imgBumperBack.get(), Upgrades::BumperBack}};
    tags_.Show(tags, treatments);
}

void CarOwner::OnDealApprove() {
    engine::PlayIfSet(feedbackOnCarApprove);
    if (engine::OffscreenIndicator* marker = target.get()) marker->SetEnabled(false);
}

void CarOwner::OnInteractionWithPlayerStart() {
    garage::CarDeal* deal = CarDeal.get();
    if (!deal || !deal->IsOnOffer()) return;
    if (WaitingCar* car = deal->Car.get(); car && car->IsApproved()) return;
    if (garage::JobRequestPanel* panel = Panel()) panel->ShowPanel(CarDeal);
}

void CarOwner::OnInteractionWithPlayerEnd() {
    garage::JobRequestPanel* panel = Panel();
    // An owner without a deal stops here, so that its empty reference is not compared with a panel
    // that shows no deal.
    if (!panel || !CarDeal) return;
    // The panel is shared by the owners: walking away from one must not close it on another's
    // deal.
    if (panel->CarDeal() == CarDeal) panel->HidePanel();
}

// Gives feedback only; the deal ends through CarDeal::OnDealFinished.
void CarOwner::OnCarReturned() {
    engine::PlayIfSet(feedbackOnCarReturned);
    if (garage::CarDeal* deal = CarDeal.get())
        if (WaitingCar* car = deal->Car.get()) car->OnCarReturned();
}

void CarOwner::Reflect(engine::TypeBuilder<CarOwner>& r) {
    r.Field("imgRepair", &CarOwner::imgRepair);
    r.Field("imgWheels", &CarOwner::imgWheels);
    r.Field("imgPaint", &CarOwner::imgPaint);
    r.Field("imgSpoiler", &CarOwner::imgSpoiler);
    r.Field("imgBumperFront", &CarOwner::imgBumperFront);
    r.Field("imgBumperBack", &CarOwner::imgBumperBack);
    r.Field("target", &CarOwner::target);
    r.Field("feedbackOnCarApprove", &CarOwner::feedbackOnCarApprove);
    r.Field("feedbackOnCarReturned", &CarOwner::feedbackOnCarReturned);
    r.Field("CarDeal", &CarOwner::CarDeal).Required();
    r.Method("Init", &CarOwner::Init);
    r.Method("OnDealApprove", &CarOwner::OnDealApprove);
    r.Method("OnInteractionWithPlayerStart", &CarOwner::OnInteractionWithPlayerStart);
    r.Method("OnInteractionWithPlayerEnd", &CarOwner::OnInteractionWithPlayerEnd);
    r.Method("OnCarReturned", &CarOwner::OnCarReturned);
}

}  // namespace garage
