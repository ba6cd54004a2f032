#pragma once
// The game's one global object, the facade the scene and plays bind to: the purse (Purse), the
// count of finished deals that unlocks parking lots (at 1, 10 and 30) and each deal's payout
// after a delay, the bay upgrades (UpgradeShop), the fix-status panel (FixStatusPanel), and
// player control passed between the worker and a car (ControlHandOver). It holds the scene's
// fields and forwards to those. Garage code reaches it through Instance(), business code
// through the Workshop (garage_workshop.h). Main thread only.
//
// Payouts: each finished deal's price is kept when the deal finishes and paid by its own
// "RecieveMoney" in order, so a deal that deletes itself before its payout is still paid, and
// two deals finishing within one delay are both paid in full.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera/follow_camera.h"
#include "engine/character/character.h"
#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/game_object.h"
#include "engine/scene/singleton.h"
#include "engine/ui/ui_label.h"
#include "game/business/car_deal.h"
#include "game/business/job_request_panel.h"
#include "game/business/ledger.h"
#include "game/business/parking_lot.h"
#include "game/business/purse.h"
#include "game/data/broken_car_info.h"
#include "game/data/fix_status.h"
#include "game/data/upgrades.h"
#include "game/garage/choice_panel.h"
#include "game/garage/control_hand_over.h"
#include "game/garage/fix_status_panel.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_room.h"
#include "game/garage/ui_fix_status.h"
#include "game/garage/upgrade_shop.h"

namespace garage {

class GarageManager : public engine::PersistentSingleton<GarageManager> {
public:
    static constexpr int kUpgradePricePerLevel = UpgradeShop::kPricePerLevel;
    static constexpr int kMaxGarageLevel = UpgradeShop::kMaxLevel;
    static constexpr int kLots = 4;

    engine::Ref<GarageCharacter> mainCharacter;
    engine::Ref<GarageRoom> mainGarage;
    /// The bay the worker last entered (set by the bay), never cleared.
    engine::Ref<GarageRoom> CurrentFocusedGarage;

    int numOfDealsDone = 0;

    // Operations other components call.
    /// Adds `money` (saturating; a negative amount adds nothing) and plays
    /// feedbackOnMoneyGained when it is set. The display catches up over the next steps.
    void AddMoney(int money);
    bool CanBuy(int price) const { return purse_.money() >= price; }
    /// Takes min(money, purse) out of the purse and returns it; 0 for an empty purse or a
    /// negative amount.
    int TryGetMoney(int money);
    /// TryGetMoney booked in the ledger as `kind`, with `source` naming what was paid for.
    int TryGetMoneyFor(int money, LedgerKind kind, std::string_view source);
    void OnParkingPurchase();
    /// Counts the deal, unlocks lots at 1, 10 and 30 deals, writes its price into
    /// txtMoneyGained and schedules its payout after delayGainMoney. Only for a finished deal
    /// (accepted, its car returned) and once per deal: a null, unfinished or already counted
    /// deal does nothing, as scripts may call it with any deal.
    void OnDealFinished(engine::Ref<CarDeal> carDeal);
    /// Passes player control to `character`: the current one is frozen, its movement forbidden,
    /// its model hidden when `toHideCurrent`, its worker told it got into a car; the new one's
    /// movement is permitted, its model shown, it is unfrozen, its worker told it got out, it is
    /// moved to `spawnPoint` when given (rotation kept; when there is no room there, to the
    /// nearest place with room in sight of the character it leaves); then it holds the move
    /// input and the follow camera follows it. A null character does nothing. A hidden
    /// character's colliders are switched off with its model (so nothing bumps into where the
    /// worker stood) and back on when it is shown again.
    void SwitchControlTo(engine::Ref<engine::Character> character,
                         engine::Ref<engine::GameObject> spawnPoint, bool toHideCurrent);
    /// Buys one level for the focused bay when it is below level 3 and the purse holds
    /// Level × 700 (bound to the upgrade button).
    void UpgradeCurrentGarage();
    /// Refreshes the price and level texts, then shows or hides btnUpgrade.
    void SetUpgradeButton(bool enabled);
    /// Shows (plays feedbackShowStatusPanel) or hides (feedbackHideStatusPanel) the panel; a
    /// request for what it already shows plays nothing.
    void SetFixPanel(bool enabled);
    /// Passes `status` to the panel's row for `fix` (Repair, Paint, Wheels, Spoiler or a bumper;
    /// others have none).
    void SetFixStatus(Upgrades fix, FixStatus status);
    /// Marks the stage of the first bay in `garages`.
    void ShowGarageIndication();

    // Reads.
    int money() const { return purse_.money(); }
    /// What the money label shows now.
    double displayedMoney() const { return purse_.displayed(); }
    int numOfParkingLots() const { return numOfParking; }
    int lastDealPrice() const { return lastDealPrice_; }
    int pendingPayouts() const { return static_cast<int>(pendingPrices_.size()); }
    garage::ChoicePanel* ChoicePanel() const { return choicePanel.get(); }
    garage::JobRequestPanel* JobRequestPanel() const { return jobRequestPanel.get(); }
    engine::Character* currentCharacter() const { return control_.current(); }
    bool fixPanelShown() const { return fixPanel_.shown(); }
    const Ledger& ledger() const { return purse_.ledger(); }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    static void Reflect(auto& r) {
        r.Field("mainCharacter", &GarageManager::mainCharacter);
        r.Field("mainGarage", &GarageManager::mainGarage);
        r.Field("CurrentFocusedGarage", &GarageManager::CurrentFocusedGarage);
        r.Field("camera", &GarageManager::camera);
        r.Field("choicePanel", &GarageManager::choicePanel);
        r.Field("jobRequestPanel", &GarageManager::jobRequestPanel);
        r.Field("garages", &GarageManager::garages);
        r.Field("brokenCarsPool", &GarageManager::brokenCarsPool);
        r.Field("parkingLots", &GarageManager::parkingLots);
        r.Field("carDeals", &GarageManager::carDeals);
        r.Field("txtNumOfGarages", &GarageManager::txtNumOfGarages);
        r.Field("btnUpgrade", &GarageManager::btnUpgrade);
        r.Field("txtUpgradePrice", &GarageManager::txtUpgradePrice);
        r.Field("txtGarageLevel", &GarageManager::txtGarageLevel);
        r.Field("feedbackOnMoneyGained", &GarageManager::feedbackOnMoneyGained);
        r.Field("feedbackShowStatusPanel", &GarageManager::feedbackShowStatusPanel);
        r.Field("feedbackHideStatusPanel", &GarageManager::feedbackHideStatusPanel);
        r.Field("statusWheels", &GarageManager::statusWheels);
        r.Field("statusPaint", &GarageManager::statusPaint);
        r.Field("statusRepair", &GarageManager::statusRepair);
        r.Field("statusSpoiler", &GarageManager::statusSpoiler);
        r.Field("statusBumperFront", &GarageManager::statusBumperFront);
        r.Field("statusBumperBack", &GarageManager::statusBumperBack);
        r.Field("delayNewCar", &GarageManager::delayNewCar);
        r.Field("delayGainMoney", &GarageManager::delayGainMoney).Range(0, 3600);
        r.Field("speedMoney", &GarageManager::speedMoney);
        r.Field("txtMoney", &GarageManager::txtMoney);
        r.Field("txtMoneyGained", &GarageManager::txtMoneyGained);
        r.Field("numOfDealsDone", &GarageManager::numOfDealsDone).ReadOnly();
        r.Field("numOfParking", &GarageManager::numOfParking).ReadOnly();
        r.Property("ChoicePanel", &GarageManager::choicePanelRef);
        r.Property("JobRequestPanel", &GarageManager::jobRequestPanelRef);
        r.Property("money", &GarageManager::money);
        r.Property("displayedMoney", &GarageManager::displayedMoneyFloat);
        r.Property("lastDealPrice", &GarageManager::lastDealPrice);
        r.Property("pendingPayouts", &GarageManager::pendingPayouts);
        r.Property("fixPanelShown", &GarageManager::fixPanelShown);
        r.Property("ledgerSum", &GarageManager::ledgerSum);
        r.Property("ledgerCount", &GarageManager::ledgerCount);
        r.Property("ledger", &GarageManager::ledgerRecent);
        r.Method("AddMoney", &GarageManager::AddMoney);
        r.Method("CanBuy", &GarageManager::CanBuy);
        r.Method("TryGetMoney", &GarageManager::TryGetMoney);
        r.Method("OnParkingPurchase", &GarageManager::OnParkingPurchase);
        r.Method("OnDealFinished", &GarageManager::OnDealFinished);
        r.Method("SwitchControlTo", &GarageManager::SwitchControlTo);
        r.Method("UpgradeCurrentGarage", &GarageManager::UpgradeCurrentGarage);
        r.Method("SetUpgradeButton", &GarageManager::SetUpgradeButton);
        r.Method("SetFixPanel", &GarageManager::SetFixPanel);
        r.Method("SetFixStatus", &GarageManager::SetFixStatus);
        r.Method("ShowGarageIndication", &GarageManager::ShowGarageIndication);
        r.Method("RecieveMoney", &GarageManager::RecieveMoney);
    }

private:
    void RecieveMoney();
    void AddMoneyFor(int money, LedgerKind kind, std::string_view source);
    void OnDestroy() override;
    int ledgerSum() const;
    int ledgerCount() const;
    std::vector<LedgerEntry> ledgerRecent() const;
    UpgradeShop::Display upgradeDisplay() const {
        return {txtUpgradePrice.get(), txtGarageLevel.get()};
    }
    float displayedMoneyFloat() const { return static_cast<float>(purse_.displayed()); }
    engine::Ref<garage::ChoicePanel> choicePanelRef() const { return choicePanel; }
    engine::Ref<garage::JobRequestPanel> jobRequestPanelRef() const { return jobRequestPanel; }

    engine::Ref<engine::FollowCamera> camera;
    engine::Ref<garage::ChoicePanel> choicePanel;
    engine::Ref<garage::JobRequestPanel> jobRequestPanel;
    std::vector<engine::Ref<GarageRoom>> garages;  ///< only the first is used
    /// Kept for scene data; read by nothing.
    std::vector<std::shared_ptr<const BrokenCarInfo>> brokenCarsPool;
    std::vector<engine::Ref<ParkingLot>> parkingLots;  ///< in unlock order
    /// Kept for scene data; read by nothing.
    std::vector<engine::Ref<engine::GameObject>> carDeals;
    engine::Ref<engine::UiLabel> txtNumOfGarages;
    engine::Ref<engine::GameObject> btnUpgrade;
    engine::Ref<engine::UiLabel> txtUpgradePrice;
    engine::Ref<engine::UiLabel> txtGarageLevel;
    engine::Ref<engine::FeedbackPlayer> feedbackOnMoneyGained;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackShowStatusPanel;
    engine::Ref<engine::FeedbackPlayer> feedbackHideStatusPanel;
    engine::Ref<UIFixStatus> statusWheels;
    engine::Ref<UIFixStatus> statusPaint;
    engine::Ref<UIFixStatus> statusRepair;
    engine::Ref<UIFixStatus> statusSpoiler;  ///< optional, like the bumpers'
    engine::Ref<UIFixStatus> statusBumperFront;
    engine::Ref<UIFixStatus> statusBumperBack;
    float delayNewCar = 2.0f;  ///< kept for scene data; read by nothing
    float delayGainMoney = 1.0f;
    /// Share of the gap the display closes per physics step, used clamped to 0..1.
    float speedMoney = 0.1f;
    engine::Ref<engine::UiLabel> txtMoney;
    engine::Ref<engine::UiLabel> txtMoneyGained;

    Purse purse_;
    ControlHandOver control_;
    FixStatusPanel fixPanel_;
    int numOfParking = 1;
    int lastDealPrice_ = 0;
    struct PendingPayout {
        int price = 0;
        std::string deal;  // the deal's name, for the ledger: the deal may be gone by then
    };
    std::deque<PendingPayout> pendingPrices_;  // one per scheduled payout, oldest first
    // The deals counted and still alive, by identity (names repeat: every copy of a template
    // has its deal's name); a gone deal cannot be passed in again, so it is dropped.
    std::vector<engine::Ref<CarDeal>> dealsCounted_;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::GarageManager);
