/*
 * Each Update collects the game's state into GuideFacts, lets ChooseGuide pick the message, and
 * writes the result to the label, the marker and the price colours. Facts only reads, while Apply
 * does the writing to the UI. OnUpgradeClick shows nothing itself: it leaves a deadline in
 * refusedUntil_, which Facts turns into a flag until the time has passed. Facts and Apply both
 * rely on the order of `lots`, since the chosen lot travels between them as an index.
 */
#include "game/garage/guide_hint.h"

#include "game/business/car_deal.h"
#include "game/business/waiting_car.h"
#include "game/garage/input_device.h"
#include "game/garage/upgrade_shop.h"

namespace garage {

// The price is looked up by the level the bay has now, not the one it would reach; without a bay
// it is 0.
int GuideHint::UpgradePrice() const {
    const GarageRoom* room = bay.get();
    return room ? UpgradeShop::Price(room->Level()) : 0;
}

// Each refused click sets the deadline anew: with refusalSeconds at 3, a click at 10 s lasts until
// 13 s, and another at 12 s extends it to 15 s. At the top level there is nothing to refuse.
void GuideHint::OnUpgradeClick() {
    const GarageManager* m = manager.get();
    const GarageRoom* room = bay.get();
    if (!m || !room || room->Level() >= UpgradeShop::kMaxLevel) return;
    if (m->money() < UpgradePrice()) refusedUntil_ = time().time + refusalSeconds;
}

GuideFacts GuideHint::Facts() const {
    GuideFacts f;
    // Before any device has been used the kind is Unknown, which gives false here, so the hint
    // says "Tap".
    f.keys = InputDevice::Of(scene()).Last(scene()) == InputDevice::Kind::Keys;
    const GarageManager* m = manager.get();
    f.money = m ? m->money() : 0;
    for (const engine::Ref<ParkingLot>& ref : lots) {
        GuideFacts::Lot lot;
        if (const ParkingLot* p = ref.get()) {
            lot.forSale = p->CanBePurchased && !p->IsPurchased();
            lot.remainingPrice = p->RemainingPrice();
            lot.buying = lot.forSale && p->IsCurrentlyBeingPurchased();
            // A lot counts down only when it is owned, empty and no longer in the middle of its
            // purchase.
            lot.counting = p->IsPurchased() && !p->IsOccupied && !p->IsCurrentlyBeingPurchased();
            lot.secondsLeft = p->RemainingTime();
            // The deal is looked at only while the lot is occupied, so one still referenced by an
            // empty lot sets no flags.
            if (const CarDeal* deal = p->CurrentDeal.get(); deal && p->IsOccupied) {
                const WaitingCar* car = deal->Car.get();
                lot.carWaiting = deal->IsOnOffer() && deal->gameObject().activeInHierarchy();
                lot.carReturned = car && car->IsReturnedToOwner();
                // Busy and returned exclude each other, and a deal without a car sets neither.
                lot.carBusy = car && car->IsApproved() && !car->IsReturnedToOwner();
            }
        }
        // Pushed even for an empty reference: the default entry is never suggested, and it keeps
        // the indices in step with `lots`, which Apply needs to find the lot meant.
        f.lots.push_back(lot);
    }
    if (const GarageRoom* room = bay.get()) {
        f.bayFinishedCar = room->IsCurrentCarFinished() && room->CurrentCar();
        f.bayWorking = room->IsWorking();
        f.bayLevel = room->Level();
    }
    f.maxLevel = UpgradeShop::kMaxLevel;
    f.upgradePrice = UpgradePrice();
    f.upgradeSpotShown = upgradeSpot && upgradeSpot->activeInHierarchy();
    f.onUpgradeSpot = upgradeButton && upgradeButton->activeInHierarchy();
    // refusedUntil_ starts at -1, so no refusal is reported before the first click.
    f.upgradeRefused = time().time < refusedUntil_;
    return f;
}

void GuideHint::Update() {
    guide_ = ChooseGuide(Facts());
    bool quiet = false;
    // One active object is enough to silence the line; empty references are passed over.
    for (const engine::Ref<engine::GameObject>& other : quietWhile)
        quiet = quiet || (other && other->activeInHierarchy());
    Apply(quiet);
}

void GuideHint::Apply(bool quiet) {
    const bool show = !quiet && !guide_.text.empty();
    if (engine::UiLabel* line = label.get()) {
        line->text = guide_.text;
        line->gameObject().SetActive(show);
    }
    if (engine::OffscreenIndicator* marker = pin.get()) {
        // Stays null when nothing is to be marked, the index is out of range or the lot is gone,
        // and then the marker is switched off.
        const engine::GameObject* place = nullptr;
        if (guide_.place == Guide::Place::UpgradeSpot) place = upgradeSpot.get();
        if (guide_.place == Guide::Place::Lot && guide_.lot >= 0 &&
            static_cast<std::size_t>(guide_.lot) < lots.size())
            if (const ParkingLot* lot = lots[static_cast<std::size_t>(guide_.lot)].get())
                place = &lot->gameObject();
        // Moved before it is enabled, so that it does not come on at its previous place.
        if (place && show) marker->transform().SetPosition(place->transform().position());
        // SetEnabled is called only on a change, not every frame.
        if (marker->enabled() != (place && show)) marker->SetEnabled(place && show);
    }

    // The prices are coloured even while the line is quiet, since they can be seen without it.
    const int money = manager ? manager->money() : 0;
    for (const engine::Ref<ParkingLot>& ref : lots)
        if (const ParkingLot* lot = ref.get())
            if (engine::UiLabel* price = lot->txtRemainingPrice.get())
                price->color = money >= lot->RemainingPrice() ? affordableColor : tooDearColor;
    if (engine::UiLabel* price = upgradePrice.get())
        price->color = money >= UpgradePrice() ? affordableColor : tooDearColor;
}

// Only the manager and the label are required; the other references may stay empty, and the code
// above checks each before using it.
void GuideHint::Reflect(engine::TypeBuilder<GuideHint>& r) {
    r.Field("manager", &GuideHint::manager).Required();
    r.Field("bay", &GuideHint::bay);
    r.Field("lots", &GuideHint::lots);
    r.Field("label", &GuideHint::label).Required();
    r.Field("quietWhile", &GuideHint::quietWhile);
    r.Field("pin", &GuideHint::pin);
    r.Field("upgradeSpot", &GuideHint::upgradeSpot);
    r.Field("upgradeButton", &GuideHint::upgradeButton);
    r.Field("upgradePrice", &GuideHint::upgradePrice);
    r.Field("affordableColor", &GuideHint::affordableColor);
    r.Field("tooDearColor", &GuideHint::tooDearColor);
    r.Field("refusalSeconds", &GuideHint::refusalSeconds).Range(0, 60);
    r.Method("OnUpgradeClick", &GuideHint::OnUpgradeClick);
}

}  // namespace garage
