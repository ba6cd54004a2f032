/*
 * Ties the garage's money, deals, lots, bays and player control together, mostly by handing scene
 * references to helper objects. The longest path is a finished deal: OnDealFinished counts it, may
 * unlock a lot, queues its price and schedules RecieveMoney, which later takes one price off the
 * queue and books it in the purse. FixedUpdate moves the displayed money separately from the real
 * balance.
 */
#include "game/garage/garage_manager.h"

#include <algorithm>
#include <limits>
#include <string>

namespace garage {
namespace {

// The ledger's totals can exceed an int, so they saturate at its limits for the reflected
// properties instead of wrapping.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void SetText(const engine::Ref<engine::UiLabel>& label, std::string text) {
    if (engine::UiLabel* l = label.get()) l->text = std::move(text);
}

}  // namespace

void GarageManager::Awake() {
    PersistentSingleton::Awake();
    // A duplicate on its way out must not cover the real purse's overlay line.
    if (IsTheInstance()) purse_.ShowOverlayIn(&scene());
}

void GarageManager::Start() {
    numOfDealsDone = 0;
    purse_.Restart();
    control_.Start(scene(), mainCharacter.get());
    // The first lot gets its car here; the deal milestones unlock only the lots at indexes 1 to 3.
    if (!parkingLots.empty())
        if (ParkingLot* first = parkingLots.front().get()) first->EnterNewCar();
}

void GarageManager::FixedUpdate() { purse_.StepDisplay(speedMoney, txtMoney.get()); }

void GarageManager::AddMoney(int money) { AddMoneyFor(money, LedgerKind::MoneyAdded, {}); }

void GarageManager::AddMoneyFor(int money, LedgerKind kind, std::string_view source) {
    // The feedback depends on the purse accepting the amount, so a refused one stays silent.
    if (!purse_.Add(money, kind, source, time())) return;
    if (engine::FeedbackPlayer* feedback = feedbackOnMoneyGained.get()) feedback->Play();
}

int GarageManager::TryGetMoney(int money) {
    return TryGetMoneyFor(money, LedgerKind::MoneyTaken, {});
}

int GarageManager::TryGetMoneyFor(int money, LedgerKind kind, std::string_view source) {
    return purse_.Take(money, kind, source, time());
}

void GarageManager::OnDestroy() {
    // Same test as in Awake: a duplicate being destroyed must leave the real instance's overlay
    // line alone.
    if (IsTheInstance()) purse_.RemoveOverlay();
}

int GarageManager::ledgerSum() const { return ClampToInt(purse_.ledger().sum()); }

int GarageManager::ledgerCount() const { return ClampToInt(purse_.ledger().count()); }

std::vector<LedgerEntry> GarageManager::ledgerRecent() const {
    return {purse_.ledger().recent().begin(), purse_.ledger().recent().end()};
}

void GarageManager::OnParkingPurchase() {
    if (numOfParking < std::numeric_limits<int>::max()) ++numOfParking;
    // The count starts at 1, so the first purchase shows 2/4.
    SetText(txtNumOfGarages, std::to_string(numOfParking) + "/" + std::to_string(kLots));
}

void GarageManager::OnDealFinished(engine::Ref<CarDeal> carDeal) {
    CarDeal* deal = carDeal.get();
    if (!deal || !deal->IsFinished()) return;
    // Dead references are dropped first, so the list stays as short as the number of counted deals
    // still alive.
    std::erase_if(dealsCounted_, [](const engine::Ref<CarDeal>& counted) { return !counted; });
    if (std::find(dealsCounted_.begin(), dealsCounted_.end(), carDeal) != dealsCounted_.end())
        return;
    // Recorded before the unlock and the payout, so a second call with the same deal returns early
    // and cannot pay twice.
    dealsCounted_.push_back(carDeal);
    lastDealPrice_ = deal->Price;
    SetText(txtMoneyGained, std::to_string(lastDealPrice_));
    if (numOfDealsDone < std::numeric_limits<int>::max()) ++numOfDealsDone;
    int unlock = -1;
    // Equality rather than a threshold makes each milestone fire on one deal only: the 10th deal
    // unlocks parkingLots[2], the 11th nothing. A list too short for the index is skipped.
    if (numOfDealsDone == 1) unlock = 1;
    if (numOfDealsDone == 10) unlock = 2;
    if (numOfDealsDone == 30) unlock = 3;
    if (unlock >= 0 && static_cast<std::size_t>(unlock) < parkingLots.size())
        if (ParkingLot* lot = parkingLots[static_cast<std::size_t>(unlock)].get()) lot->Unlock();
    // Price and name are copied now because the deal object may be gone when the delay ends.
    pendingPrices_.push_back({lastDealPrice_, deal->gameObject().name()});
    // The string must match the method name registered in Reflect, spelling included. Each call
    // pairs with one queued price: deals of 500 and 300 finishing within one delay give two calls,
    // paying 500 and then 300.
    Invoke("RecieveMoney", delayGainMoney);
}

void GarageManager::RecieveMoney() {
    if (pendingPrices_.empty()) return;
    // Moved out before the pop, which destroys the front element.
    const PendingPayout payout = std::move(pendingPrices_.front());
    pendingPrices_.pop_front();
    AddMoneyFor(payout.price, LedgerKind::Payout, payout.deal);
}

void GarageManager::SwitchControlTo(engine::Ref<engine::Character> character,
                                    engine::Ref<engine::GameObject> spawnPoint,
                                    bool toHideCurrent) {
    control_.SwitchTo(scene(), character, spawnPoint, toHideCurrent, camera);
}

void GarageManager::SetUpgradeButton(bool enabled) {
    UpgradeShop::ShowButton(CurrentFocusedGarage.get(), upgradeDisplay(), btnUpgrade.get(),
                            enabled);
}

void GarageManager::UpgradeCurrentGarage() {
    UpgradeShop::Upgrade(CurrentFocusedGarage.get(), purse_, upgradeDisplay(), time());
}

void GarageManager::SetFixPanel(bool enabled) {
    fixPanel_.Show(enabled, feedbackShowStatusPanel.get(), feedbackHideStatusPanel.get());
}

void GarageManager::SetFixStatus(Upgrades fix, FixStatus status) {
    const FixStatusPanel::Rows rows{statusRepair.get(),      statusPaint.get(),
                                    statusWheels.get(),      statusSpoiler.get(),
                                    statusBumperFront.get(), statusBumperBack.get()};
    FixStatusPanel::SetStatus(rows, fix, status);
    // Packing looks at which rows are active, so it runs after the status has been passed on.
    fixPanel_.Pack(rows);
}

void GarageManager::ShowGarageIndication() {
    if (garages.empty()) return;
    if (GarageRoom* first = garages.front().get()) first->ShowStageIndication();
}

}  // namespace garage
