/*
 * Takes a lot from locked, through its sale, into a cycle of deals and countdowns. The trigger
 * events set isCurrentlyBeingPurchased, and FixedUpdate pays while it is set until Purchase makes
 * the lot owned. The flag outlives the purchase until the worker leaves, which holds the countdown
 * back and lets the exit place the first car. From then on IsOccupied chooses the phase:
 * EnterNewCar sets it, and OnDealEnd clears it and restarts the clock.
 */
#include "game/business/parking_lot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "game/business/car_deal.h"
#include "game/business/workshop.h"

namespace garage {
namespace {

// "{0}s" with the seconds rounded up; held to a range an int can take, whatever the timer.
std::string SecondsText(float seconds) {
    constexpr double kLimit = 1e9;
    double up = std::ceil(static_cast<double>(seconds));
    // NaN has to go before the clamp, which would pass it through to an integer cast with no
    // defined result. Ordinary values just round up: 2.1 gives "3s".
    if (std::isnan(up)) up = 0.0;
    up = std::clamp(up, -kLimit, kLimit);
    return std::to_string(static_cast<long long>(up)) + "s";
}

}  // namespace

void ParkingLot::Start() {
    remainingPrice = price;
    if (isLocked) {
        Lock();
    } else {
        // A lot set up as unlocked is owned at once without going through Purchase, so the
        // workshop is not told and no effect plays. With timerStart still 0, a 10 s timer brings
        // its first car when the game clock reaches 10.
        engine::SetActive(canvas, false);
        isPurchased = true;
    }
    UpdateUI();
}

void ParkingLot::FixedUpdate() {
    // The last condition keeps a lot just bought empty while the worker still stands in it.
    if (isPurchased && !IsOccupied && !isCurrentlyBeingPurchased) {
        // The clock never runs back: a start stored as a float a hair after the clock's double
        // must not give more time than the countdown's length (and "11s" for a 10 s timer).
        const double elapsed = std::max(0.0, time().time - static_cast<double>(timerStart));
        // With a start at 20, a clock of 23.5 and a length of 10, 6.5 s remain: the label reads
        // "7s" and the fill is 0.65.
        remainingTime = static_cast<float>(static_cast<double>(durationTimer) - elapsed);
        if (remainingTime <= 0.0f)
            EnterNewCar();
        else
            UpdateTimerUI();
    }

    if (isCurrentlyBeingPurchased && !isPurchased && CanBePurchased) {
        Workshop* workshop = Workshop::Current();
        // The unit leaves the purse before the price drops, so a step that gets no money leaves
        // remainingPrice as it was. A price of 50 takes 50 paid steps.
        if (!workshop ||
            workshop->TryGetMoneyFor(1, LedgerKind::LotPurchase, gameObject().name()) < 1)
            return;
        --remainingPrice;
        UpdateUI();
        if (remainingPrice <= 0) Purchase();
    }
}

void ParkingLot::OnTriggerEnter(engine::Collider& other) {
    if (!isPurchased && CanBePurchased && IsMainCharacter(other.gameObject()))
        isCurrentlyBeingPurchased = true;
}

void ParkingLot::OnTriggerExit(engine::Collider& other) {
    if (isPurchased) {
        // The flag still set on an owned lot means the worker was inside when the last unit was
        // paid. Clearing it here keeps later exits from placing another car.
        if (isCurrentlyBeingPurchased && IsMainCharacter(other.gameObject())) {
            EnterNewCar();
            isCurrentlyBeingPurchased = false;
        }
        return;
    }
    // What was paid stays paid: RemainingPrice keeps its value for the next visit.
    if (CanBePurchased && IsMainCharacter(other.gameObject())) isCurrentlyBeingPurchased = false;
}

void ParkingLot::Lock() {
    engine::SetActive(canvasLock, true);
    engine::SetActive(canvasPurchase, false);
}

void ParkingLot::Unlock() {
    engine::SetActive(canvasLock, false);
    engine::SetActive(canvasPurchase, true);
    isLocked = false;
    // Opens both the trigger handlers and the paying branch of FixedUpdate, which ignore the lot
    // until then.
    CanBePurchased = true;
    engine::PlayIfSet(feedbackOnUnlock);
}

// Leaves isCurrentlyBeingPurchased alone, because OnTriggerExit needs it to place the first car.
// If it is not set, the countdown branch brings that car instead. The flags change before the
// workshop is called, so the lot already reads as owned there.
void ParkingLot::Purchase() {
    CanBePurchased = false;
    isPurchased = true;
    engine::SetActive(canvasLock, false);
    engine::SetActive(canvasPurchase, false);
    engine::SetActive(canvas, false);
    if (Workshop* workshop = Workshop::Current()) workshop->OnParkingPurchase();
    engine::PlayIfSet(feedbackOnPurchase);
}

void ParkingLot::EnterNewCar() {
    // Set ahead of the early returns; otherwise a lot with no template to copy would come back
    // here on every physics step once its countdown had run out.
    IsOccupied = true;
    engine::PlayIfSet(feedbackHideTimer);
    if (CarDeals.empty()) return;
    // The cap keeps the size within an int, so the bound given to Range cannot turn negative.
    const int count = static_cast<int>(std::min<std::size_t>(CarDeals.size(), 1u << 30));
    const engine::GameObject* original =
        CarDeals[static_cast<std::size_t>(engine::random::Range(0, count))].get();
    if (!original) return;
    engine::GameObject& copy = scene().Instantiate(*original, &gameObject());
    CurrentDeal = copy.GetComponent<CarDeal>();
    // Hands the deal its lot, which has to be freed through OnDealEnd before the countdown can run
    // again.
    if (CarDeal* deal = CurrentDeal.get()) deal->SetParkingLot(this);
}

void ParkingLot::OnDealEnd() {
    // The start is renewed before the lot is freed, so the next step counts from now and not from
    // the previous countdown, which would already be over.
    timerStart = static_cast<float>(time().time);
    remainingTime = durationTimer;
    UpdateTimerUI();
    IsOccupied = false;
    engine::PlayIfSet(feedbackShowTimer);
}

void ParkingLot::UpdateUI() {
    if (engine::UiLabel* label = txtRemainingPrice.get())
        label->text = std::to_string(remainingPrice);
}

void ParkingLot::UpdateTimerUI() {
    if (engine::UiLabel* label = txtRemainingTime.get()) label->text = SecondsText(remainingTime);
    if (engine::UiImage* fill = imgFillTimer.get()) {
        // A countdown of no length (or not a number) is over: an empty fill, never 0 / 0.
        const float share = durationTimer > 0.0f ? remainingTime / durationTimer : 0.0f;
        // The clamp holds the fill within 0 to 1 when durationTimer is changed during a countdown:
        // 8 s left of a new length of 5 gives 1.6, shown as 1.
        fill->fillAmount = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
    }
}

bool ParkingLot::IsMainCharacter(const engine::GameObject& object) const {
    // Without a current workshop nobody counts as the worker, so the trigger events change
    // nothing.
    const Workshop* workshop = Workshop::Current();
    return workshop && workshop->IsMainWorker(object);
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
    r.Field("CanBePurchased", &ParkingLot::CanBePurchased).ReadOnly();
    r.Property("RemainingPrice", &ParkingLot::RemainingPrice);
    r.Field("CurrentDeal", &ParkingLot::CurrentDeal).ReadOnly();
    r.Field("IsOccupied", &ParkingLot::IsOccupied).ReadOnly();
    r.Property("IsCurrentlyBeingPurchased", &ParkingLot::IsCurrentlyBeingPurchased);
    r.Property("IsPurchased", &ParkingLot::IsPurchased);
    r.Field("CarDeals", &ParkingLot::CarDeals);
    r.Field("timerStart", &ParkingLot::timerStart).ReadOnly();
    r.Field("remainingTime", &ParkingLot::remainingTime).ReadOnly();
    r.Property("IsLocked", &ParkingLot::IsLocked);
    r.Property("MoneyMultiple", &ParkingLot::MoneyMultiple);
    r.Method("Lock", &ParkingLot::Lock);
    r.Method("Unlock", &ParkingLot::Unlock);
    r.Method("Purchase", &ParkingLot::Purchase);
    r.Method("EnterNewCar", &ParkingLot::EnterNewCar);
    r.Method("OnDealEnd", &ParkingLot::OnDealEnd);
}

}  // namespace garage
