/*
 * Runs the garage's economy and decides which character the player controls. The purse changes at
 * once, each change is booked in the ledger, and the displayed amount catches up in FixedUpdate. A
 * finished deal is counted, may unlock a lot, and queues its price, which a delayed RecieveMoney
 * pays in. SwitchControlTo hands input, camera and colliders from one character to the next. The
 * remaining methods drive the bay upgrade and the repair status panel.
 */
#include "game/business/garage_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/app/overlay_lines.h"
#include "engine/character/movement_ability.h"
#include "engine/input/move_input.h"
#include "engine/scene/transform.h"

namespace garage {
namespace {

constexpr double kDisplaySnapGap = 5.0;  // the display jumps to the total below this gap
constexpr std::string_view kOverlayKey = "garage.purse";

// Narrows the ledger's wider totals for the int accessors; a total beyond the range stops at its
// end instead of wrapping.
int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void SetText(const engine::Ref<engine::UiLabel>& label, std::string text) {
    if (engine::UiLabel* l = label.get()) l->text = std::move(text);
}

// Walking or driving alike.
void PermitMovement(engine::Character& character, bool permitted) {
    for (auto* movement : character.gameObject().GetComponents<engine::MovementAbility>())
        permitted ? movement->Permit() : movement->Forbid();
}

}  // namespace

void GarageManager::Awake() { PersistentSingleton::Awake(); }

// Purse and ledger are emptied together, because the ledger's sum is meant to equal the purse from
// here on. The worker takes control directly, without SwitchControlTo, as there is no previous
// character to release.
void GarageManager::Start() {
    _money = 0;
    ledger_.Clear();
    numOfDealsDone = 0;
    currentMoney = 0.0;
    PublishOverlay();
    if (GarageCharacter* worker = mainCharacter.get()) {
        currentControlledChar = worker->gameObject().GetComponent<engine::Character>();
        engine::MoveInput::Of(scene()).Hold(&worker->gameObject());
    }
    if (!parkingLots.empty())
        if (ParkingLot* first = parkingLots.front().get()) first->EnterNewCar();
}

void GarageManager::FixedUpdate() {
    const double target = _money;
    if (currentMoney == target) return;
    float t = speedMoney;
    // NaN passes through clamp and would stick in currentMoney for good, so it counts as 1, a jump
    // straight to the total.
    t = std::isnan(t) ? 1.0f : std::clamp(t, 0.0f, 1.0f);
    const double x = currentMoney + (target - currentMoney) * t;
    // With speed 0.1 and a total of 100, a display of 0 moves to 10, while 95 would reach 95.5, a
    // gap of 4.5, and so shows 100. After spending, the gap is negative, so the display drops to
    // the total in one step.
    currentMoney = target - x < kDisplaySnapGap ? target : x;
    UpdateMoneyText();
}

void GarageManager::UpdateMoneyText() {
    SetText(txtMoney, std::to_string(static_cast<long long>(std::trunc(currentMoney))));
}

void GarageManager::AddMoney(int money) { AddMoneyFor(money, LedgerKind::MoneyAdded, {}); }

void GarageManager::AddMoneyFor(int money, LedgerKind kind, std::string_view source) {
    if (money < 0) return;
    // The purse is never negative, so this subtraction cannot overflow. Only what fits is added
    // and booked, which keeps the ledger's sum equal to the purse.
    const int room = std::numeric_limits<int>::max() - _money;
    const int added = std::min(money, room);
    _money += added;
    Book(kind, added, source);
    if (engine::FeedbackPlayer* feedback = feedbackOnMoneyGained.get()) feedback->Play();
}

int GarageManager::TryGetMoney(int money) {
    return TryGetMoneyFor(money, LedgerKind::MoneyTaken, {});
}

int GarageManager::TryGetMoneyFor(int money, LedgerKind kind, std::string_view source) {
    // Pays out what there is: asking 150 of a purse of 100 takes 100, and a negative request takes
    // 0. Callers must use the returned amount, not the one they asked for.
    const int taken = std::clamp(money, 0, _money);
    _money -= taken;
    amountToReturn = taken;
    Book(kind, -taken, source);
    return taken;
}

// Call after changing _money, since the entry records the balance as it then stands. A zero amount
// leaves no entry.
void GarageManager::Book(LedgerKind kind, int amount, std::string_view source) {
    if (amount == 0) return;
    ledger_.Record(kind, amount, _money, time().frameCount, time().time, source);
    PublishOverlay();
}

void GarageManager::PublishOverlay() {
    if (!IsTheInstance()) return;  // a duplicate on its way out must not cover the real purse
    engine::OverlayLines::Of(scene()).Set(
        kOverlayKey, "purse " + std::to_string(_money) + ", ledger " +
                         std::to_string(ledger_.sum()) + " in " + std::to_string(ledger_.count()));
}

void GarageManager::OnDestroy() {
    // A duplicate must not remove the line that the real instance published.
    if (!IsTheInstance()) return;
    if (engine::OverlayLines* lines = scene().GetSystem<engine::OverlayLines>())
        lines->Remove(kOverlayKey);
}

int GarageManager::ledgerSum() const { return ClampToInt(ledger_.sum()); }

int GarageManager::ledgerCount() const { return ClampToInt(ledger_.count()); }

std::vector<LedgerEntry> GarageManager::ledgerRecent() const {
    return {ledger_.recent().begin(), ledger_.recent().end()};
}

void GarageManager::OnParkingPurchase() {
    if (numOfParking < std::numeric_limits<int>::max()) ++numOfParking;
    SetText(txtNumOfGarages, std::to_string(numOfParking) + "/" + std::to_string(kLots));
}

// The first, tenth and thirtieth deals unlock lots 1, 2 and 3; lot 0 is the one Start sends a car
// to. An index past the end of parkingLots is skipped.
void GarageManager::OnDealFinished(engine::Ref<CarDeal> carDeal) {
    CarDeal* deal = carDeal.get();
    if (!deal) return;
    lastCarDeal = carDeal;
    lastDealPrice_ = deal->Price;
    SetText(txtMoneyGained, std::to_string(lastDealPrice_));
    if (numOfDealsDone < std::numeric_limits<int>::max()) ++numOfDealsDone;
    int unlock = -1;
    if (numOfDealsDone == 1) unlock = 1;
    if (numOfDealsDone == 10) unlock = 2;
    if (numOfDealsDone == 30) unlock = 3;
    if (unlock >= 0 && static_cast<std::size_t>(unlock) < parkingLots.size())
        if (ParkingLot* lot = parkingLots[static_cast<std::size_t>(unlock)].get()) lot->Unlock();
    // Price and name are copied because the deal deletes itself on its own delay, possibly before
    // the payout. A queue lets deals that finish close together each be paid their own price.
    pendingPrices_.push_back({lastDealPrice_, deal->gameObject().name()});
    Invoke("RecieveMoney", delayGainMoney);
}

// Takes one payout per call, oldest first, matching the one Invoke made for each finished deal. A
// call with nothing queued pays nothing.
void GarageManager::RecieveMoney() {
    if (pendingPrices_.empty()) return;
    const PendingPayout payout = std::move(pendingPrices_.front());
    pendingPrices_.pop_front();
    AddMoneyFor(payout.price, LedgerKind::Payout, payout.deal);
}

// Releases the current character before readying the next, so switching to the character already
// in control still ends with it permitted, visible and unfrozen. Without a next character nothing
// changes.
void GarageManager::SwitchControlTo(engine::Ref<engine::Character> character,
                                    engine::Ref<engine::GameObject> spawnPoint,
                                    bool toHideCurrent) {
    engine::Character* next = character.get();
    if (!next) return;
    engine::Character* current = currentControlledChar.get();
    if (current) {
        current->Freeze();
        PermitMovement(*current, false);
        if (toHideCurrent) {
            if (engine::GameObject* model = current->model.get()) model->SetActive(false);
            // Only colliders that were enabled are switched off and remembered, so that one
            // disabled for another reason is not turned on when the character returns.
            for (auto* collider : current->gameObject().GetComponents<engine::Collider>())
                if (collider->enabled()) {
                    collider->SetEnabled(false);
                    hiddenColliders_.emplace_back(collider);
                }
        }
        garageCharacter = current->gameObject().GetComponent<GarageCharacter>();
        if (GarageCharacter* worker = garageCharacter.get()) worker->OnEnterCar();
    }
    PermitMovement(*next, true);
    if (engine::GameObject* model = next->model.get()) model->SetActive(true);
    // The predicate also does the restoring: the next character's colliders are enabled and
    // dropped from the list, entries whose collider is gone are dropped, and those of other hidden
    // characters stay.
    std::erase_if(hiddenColliders_, [next](const engine::Ref<engine::Collider>& collider) {
        engine::Collider* c = collider.get();
        if (c && &c->gameObject() != &next->gameObject()) return false;
        if (c) c->SetEnabled(true);
        return true;
    });
    next->Unfreeze();
    // Overwrites the reference used for the character being left; it ends up empty when the next
    // one has no GarageCharacter, and no exit is then reported.
    garageCharacter = next->gameObject().GetComponent<GarageCharacter>();
    if (GarageCharacter* worker = garageCharacter.get()) worker->OnExitCar();
    if (engine::GameObject* spawn = spawnPoint.get()) {
        glm::vec3 at = spawn->transform().position();
        // Out of a car left against a wall or a door post, the worker steps out where there is
        // room on the car's side of it, not into the wall, where he would stick.
        if (current && current != next && next->walks)
            at = next->FreePlaceNear(
                at, current->transform().position(),
                current->gameObject().GetComponentInChildren<engine::Collider>());
        next->transform().SetPosition(at);
    }
    currentControlledChar = character;
    engine::MoveInput::Of(scene()).Hold(&next->gameObject());
    if (engine::FollowCamera* follow = camera.get()) follow->SetTarget(&next->transform());
}

void GarageManager::UpdateGarageUpgradeButtonUI() {
    GarageRoom* bay = CurrentFocusedGarage.get();
    if (!bay) return;
    SetText(txtUpgradePrice,
            std::to_string(static_cast<long long>(bay->Level()) * kUpgradePricePerLevel));
    SetText(txtGarageLevel, "Level " + std::to_string(bay->Level()));
}

void GarageManager::SetUpgradeButton(bool enabled) {
    UpdateGarageUpgradeButtonUI();
    if (engine::GameObject* button = btnUpgrade.get()) button->SetActive(enabled);
}

void GarageManager::UpgradeCurrentGarage() {
    GarageRoom* bay = CurrentFocusedGarage.get();
    if (!bay) return;
    const int level = bay->Level();
    // A level below 1 (a scene's mistake) would make the upgrade free: refused like level 3.
    if (level < 1 || level >= kMaxGarageLevel) return;
    // The price depends on the level before the upgrade: going from 2 to 3 costs twice
    // kUpgradePricePerLevel. It must be computed and booked before Upgrade is called.
    const int price = level * kUpgradePricePerLevel;
    if (_money < price) return;
    _money -= price;
    amountToReturn = price;
    Book(LedgerKind::BayUpgrade, -price, bay->gameObject().name());
    bay->Upgrade();
    UpdateGarageUpgradeButtonUI();
}

void GarageManager::SetFixPanel(bool enabled) {
    // Repeated calls with the same state stop here, so the show or hide feedback plays once per
    // change.
    if (fixPanelShown_ == enabled) return;
    fixPanelShown_ = enabled;
    const engine::Ref<engine::FeedbackPlayer>& feedback =
        enabled ? feedbackShowStatusPanel : feedbackHideStatusPanel;
    if (engine::FeedbackPlayer* player = feedback.get()) player->Play();
}

void GarageManager::SetFixStatus(Upgrades fix, FixStatus status) {
    // Only repair, paint and wheels have a row; for other treatments it stays null and the call
    // does nothing.
    UIFixStatus* row = nullptr;
    if (fix == Upgrades::Repair) row = statusRepair.get();
    if (fix == Upgrades::Paint) row = statusPaint.get();
    if (fix == Upgrades::Wheels) row = statusWheels.get();
    if (row) row->SetStatus(status);
}

void GarageManager::ShowGarageIndication() {
    if (garages.empty()) return;
    if (GarageRoom* first = garages.front().get()) first->ShowStageIndication();
}

}  // namespace garage
