// The garage manager on a small scene file: the purse and its display, payouts, unlocks,
// upgrades, the fix-status panel and passing control between the worker and a car.

#include "game/garage/garage_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "engine/app/overlay_lines.h"
#include "engine/character/character_movement.h"
#include "engine/input/move_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_events.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/business/waiting_car.h"
#include "game/game_types.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// Loads one small scene afresh for each test, drives the garage manager in it and checks the
// labels, shown objects, feedback counts, positions and ledger entries that result. The JSON wires
// objects together by id, while the tests find them by name or name path. Deals reach the manager
// through their car's return, payouts follow after a delay run in frames, and the displayed sum is
// followed in physics steps, so each test picks its stepping to match. The focused bay is bay2
// while mainGarage is bay, which lets a test tell the two apart.
constexpr const char* kGarageManagerScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "mainGarage": "bay", "garages": ["bay", "bay2"],
     "CurrentFocusedGarage": "bay2",
     "parkingLots": ["lot1", "lot2", "lot3", "lot4"], "camera": "camera",
     "txtMoney": "money", "txtMoneyGained": "gained", "txtNumOfGarages": "lots",
     "btnUpgrade": "upgrade", "txtUpgradePrice": "price", "txtGarageLevel": "level",
     "feedbackOnMoneyGained": "coins",
     "feedbackShowStatusPanel": "showPanel", "feedbackHideStatusPanel": "hidePanel",
     "statusRepair": "rowRepair", "statusPaint": "rowPaint", "statusWheels": "rowWheels",
     "speedMoney": 0.5, "delayGainMoney": 3}}},
  {"id": "coins", "name": "Coins", "components": {"FeedbackPlayer": {"effects": [{"kind": "ScalePunch", "duration": 1}]}}},
  {"id": "showPanel", "name": "Show Panel", "components": {"FeedbackPlayer": {"effects": [{"kind": "ScalePunch", "duration": 1}]}}},
  {"id": "enterCar", "name": "Enter Car", "components": {"FeedbackPlayer": {"effects": [{"kind": "ScalePunch", "duration": 1}]}}},
  {"id": "exitCar", "name": "Exit Car", "components": {"FeedbackPlayer": {"effects": [{"kind": "ScalePunch", "duration": 1}]}}},
  {"id": "hidePanel", "name": "Hide Panel", "components": {"FeedbackPlayer": {"effects": [{"kind": "ScalePunch", "duration": 1}]}}},
  {"id": "worker", "name": "Worker", "transform": {"position": [0, 0, 0]},
   "components": {"Character": {"model": "workerModel"}, "CharacterMovement": {},
                  "GarageCharacter": {"feedbackOnEnterCar": "enterCar", "feedbackOnExitCar": "exitCar"},
                  "CapsuleCollider": {}},
   "children": [{"id": "workerModel", "name": "Model"}]},
  {"id": "car", "name": "Car", "transform": {"position": [10, 0, 0]},
   "components": {"Character": {"model": "carModel"}, "CharacterMovement": {}},
   "children": [{"id": "carModel", "name": "Model"}]},
  {"id": "spawn", "name": "Spawn", "transform": {"position": [3, 0, 4]}},
  {"id": "camera", "name": "Camera", "components": {"FollowCamera": {"target": "worker"}}},
  {"id": "bay", "name": "Bay",
   "components": {"GarageRoom": {"feedbackShowStageIndication": "bayMark"}}},
  {"id": "bay2", "name": "Bay 2",
   "components": {"GarageRoom": {"feedbackShowStageIndication": "bay2Mark"}}},
  {"id": "bayMark", "name": "Bay Mark", "components": {"FeedbackPlayer": {"effects": [{"kind": "ScalePunch", "duration": 1}]}}},
  {"id": "bay2Mark", "name": "Bay 2 Mark", "components": {"FeedbackPlayer": {"effects": [{"kind": "ScalePunch", "duration": 1}]}}},
  {"id": "lot1", "name": "Lot 1", "components": {"ParkingLot": {}}},
  {"id": "lot2", "name": "Lot 2", "components": {"ParkingLot": {}}},
  {"id": "lot3", "name": "Lot 3", "components": {"ParkingLot": {}}},
  {"id": "lot4", "name": "Lot 4", "components": {"ParkingLot": {}}},
  {"id": "deal", "name": "Deal", "components": {"CarDeal": {"Price": 300}}},
  {"id": "deal2", "name": "Deal 2", "components": {"CarDeal": {"Price": 200}}},
  {"id": "money", "name": "Money", "components": {"UiLabel": {"text": "from the scene"}}},
  {"id": "gained", "name": "Gained", "components": {"UiLabel": {}}},
  {"id": "lots", "name": "Lots", "components": {"UiLabel": {"text": "1/4"}}},
  {"id": "upgrade", "name": "Upgrade", "active": false},
  {"id": "price", "name": "Price", "components": {"UiLabel": {}}},
  {"id": "level", "name": "Level", "components": {"UiLabel": {}}},
  {"id": "rowRepair", "name": "Row Repair", "components": {"UIFixStatus": {
     "parentNext": "rn", "parentCurrent": "rc", "parentFinished": "rf"}},
   "children": [{"id": "rn", "name": "Next"}, {"id": "rc", "name": "Current"},
                {"id": "rf", "name": "Finished"}]},
  {"id": "rowPaint", "name": "Row Paint", "components": {"UIFixStatus": {
     "parentNext": "pn", "parentCurrent": "pc", "parentFinished": "pf"}},
   "children": [{"id": "pn", "name": "Next"}, {"id": "pc", "name": "Current"},
                {"id": "pf", "name": "Finished"}]},
  {"id": "rowWheels", "name": "Row Wheels", "components": {"UIFixStatus": {}}}
]})";

// gtest builds a new fixture for each test, so purse, ledger and deal count start at zero and no
// test relies on another having run. The helpers dereference what they look up without a check: a
// path must name an existing object that carries the component asked for.
class GarageManagerTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        // The scene names its components as strings, so the game's types have to be registered
        // before the loader meets them.
        RegisterGameTypes();
        files.Write("scenes/manager.json", kGarageManagerScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/manager.json");
        // The manager is created by the scene file, so it can only be fetched after loading. If it
        // is null, the ASSERT ends SetUp and gtest skips the test body, which is why the tests use
        // the pointer unchecked.
        manager = GarageManager::Instance();
        ASSERT_NE(manager, nullptr);
        StepPhysics(1);
    }

    // Returns a copy, so a text kept from one step stays as it was when the label changes later.
    // Paths use object names, not scene ids: "Money", not "money".
    std::string Text(const char* path) {
        return Object(path).GetComponent<engine::UiLabel>()->text;
    }
    template <class T>
    T& Get(const char* path) {
        return *Object(path).GetComponent<T>();
    }
    // A deal finished as the game finishes one: accepted, then its car back with its owner.
    CarDeal& FinishDeal(CarDeal& deal) {
        // A deal that already has a car keeps it, so calling this twice on one deal repeats the
        // finish with the same car instead of adding a second. A new car is linked both ways, deal
        // to car and car to deal, before either is used.
        if (!deal.Car) {
            WaitingCar& car =
                scene.CreateObject(deal.gameObject().name() + " Car").AddComponent<WaitingCar>();
            car.CarDeal = &deal;
            deal.Car = &car;
        }
        // Accepting has to come before the return: a deal counts as finished only when both have
        // happened, and it is the return that carries the news on to the manager.
        deal.ApproveCarDeal();
        deal.Car->ReturnToOwner();
        return deal;
    }
    CarDeal& FinishDeal(const char* path) { return FinishDeal(Get<CarDeal>(path)); }
    bool Shown(const char* path) { return Object(path).activeSelf(); }
    bool Played(const char* path) { return Get<engine::FeedbackPlayer>(path).timesPlayed() > 0; }
    // Tests that need to know a feedback did not play again compare this count; Played only tells
    // whether it has ever played.
    int TimesPlayed(const char* path) { return Get<engine::FeedbackPlayer>(path).timesPlayed(); }

    engine::testing::DataFolder files{"manager"};
    // Refers into files, so files has to be declared above it: members are initialised in the
    // order of their declaration.
    const std::filesystem::path& root = files.root();
    GarageManager* manager = nullptr;
};

// The purse changes at once, the displayed sum catches up once per physics step. Going up it
// closes a share of the gap, going down it jumps.
TEST_F(GarageManagerTest, DisplayFollowsThePurse) {
    EXPECT_EQ(manager->money(), 0);
    StepPhysics(3);
    EXPECT_EQ(Text("Money"), "from the scene") << "untouched until the purse first changes";

    manager->AddMoney(4);
    StepPhysics(1);
    EXPECT_EQ(Text("Money"), "4") << "a gap below 5 is closed at once";

    // The purse is now 1004 and the display 4, a gap of 1000. Half of it is 500, so one step shows
    // 504, and the next adds 250 for 754.
    manager->AddMoney(1000);
    StepPhysics(1);
    EXPECT_EQ(Text("Money"), "504") << "half the gap per step with speedMoney 0.5";
    std::vector<std::string> shown;
    // The gap after the first step is 500 and halves each time: 250, 125, 62.5, 31.25, 15.6, 7.8,
    // 3.9. That last one is below 5 and closes on the following step, so 20 steps leave plenty to
    // spare.
    for (int i = 0; i < 20; ++i) {
        StepPhysics(1);
        shown.push_back(Text("Money"));
    }
    EXPECT_EQ(shown.back(), "1004");
    EXPECT_EQ(manager->displayedMoney(), 1004.0) << "settles exactly";
    EXPECT_EQ(shown[0], "754");

    // 1004 less 600 is 404, shown after a single step. Halving the gap downwards would have shown
    // 704.
    EXPECT_EQ(manager->TryGetMoney(600), 600);
    StepPhysics(1);
    EXPECT_EQ(Text("Money"), "404") << "a purchase drops the display at once";
}

// TryGetMoney returns what it really took, between zero and the purse, so a caller has to look at
// the result: asking 5 of a purse of 3 yields 3 and empties it.
TEST_F(GarageManagerTest, PurseNeverGoesNegativeNorOverflows) {
    EXPECT_EQ(manager->TryGetMoney(5), 0) << "empty purse";
    manager->AddMoney(3);
    EXPECT_TRUE(Played("Coins")) << "money gained plays it";
    EXPECT_EQ(manager->TryGetMoney(-7), 0);
    EXPECT_EQ(manager->money(), 3);
    EXPECT_EQ(manager->TryGetMoney(5), 3);
    EXPECT_EQ(manager->money(), 0);

    manager->AddMoney(-50);
    EXPECT_EQ(manager->money(), 0);
    // Ten below the largest int, then 100 more: a plain int addition would overflow, so the sum
    // has to stop at the limit.
    manager->AddMoney(std::numeric_limits<int>::max() - 10);
    manager->AddMoney(100);
    EXPECT_EQ(manager->money(), std::numeric_limits<int>::max());
    // From zero, a gap of about 2^31 needs 29 halvings to fall below 5 and one more step to close,
    // so 40 steps are enough for the label to reach the exact number.
    StepPhysics(40);
    EXPECT_EQ(Text("Money"), std::to_string(std::numeric_limits<int>::max()));

    // A price equal to the whole purse can still be bought.
    EXPECT_TRUE(manager->CanBuy(std::numeric_limits<int>::max()));
}

// Lot 2 opens with deal 1, Lot 3 with deal 10 and Lot 4 with deal 30. Checking all three lots
// after every deal catches an unlock that comes one deal early or late, as well as a lot that
// locks again.
TEST_F(GarageManagerTest, UnlocksExactlyAtTheFirstTenthAndThirtiethDeal) {
    const char* lots[] = {"Lot 2", "Lot 3", "Lot 4"};
    const int thresholds[] = {1, 10, 30};
    for (int deal = 1; deal <= 31; ++deal) {
        // Every round uses a new deal, because one deal finished repeatedly counts once. No frames
        // are run in the loop, so the unlocks depend on the count alone and not on any payout.
        FinishDeal(scene.CreateObject("Deal " + std::to_string(deal)).AddComponent<CarDeal>());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Get<ParkingLot>(lots[i]).IsLocked(), deal < thresholds[i])
                << lots[i] << " after deal " << deal;
    }
    EXPECT_EQ(manager->numOfDealsDone, 31);
    EXPECT_TRUE(Get<ParkingLot>("Lot 1").IsLocked()) << "the first lot is never unlocked by deals";
}

TEST_F(GarageManagerTest, PayoutComesAfterTheDelayAndSurvivesItsDeal) {
    FinishDeal("Deal");
    EXPECT_EQ(Text("Gained"), "300");
    // From here on the payout can rely only on what was noted when the deal finished, its price
    // and name, not on the deal object.
    scene.Destroy(&Object("Deal"));  // a deal deletes itself before its payout
    StepFrames(60);
    EXPECT_EQ(manager->money(), 0) << "not before delayGainMoney";
    // 60 and 130 make 190 frames in all, by which time the payout with a delayGainMoney of 3 has
    // fallen due.
    StepFrames(130);
    EXPECT_EQ(manager->money(), 300);

    // A deal is paid once, however often the manager is told of it.
    CarDeal& second = FinishDeal("Deal 2");
    StepFrames(60);
    manager->OnDealFinished(engine::Ref<CarDeal>());  // no deal: nothing counted or paid
    // The same deal is finished again while its payout is still waiting, and the manager is then
    // told once more directly. Neither may add a payout or a count: the total is 300 + 200 = 500
    // from two deals.
    FinishDeal("Deal 2");
    manager->OnDealFinished(&second);
    StepFrames(400);
    EXPECT_EQ(manager->money(), 500);
    EXPECT_EQ(manager->numOfDealsDone, 2);
    EXPECT_EQ(manager->pendingPayouts(), 0);
}

// Two deals of different prices finished within one payout delay are each paid their own
// price, in the order they finished.
TEST_F(GarageManagerTest, TwoDealsWithinOneDelayArePaidTheirOwnPricesInOrder) {
    FinishDeal("Deal");  // 300
    // Ten frames are far less than the delay, so the first payout is still waiting when the second
    // is queued. Were there only one slot for a waiting payout, the second deal would replace the
    // first.
    StepFrames(10);
    FinishDeal("Deal 2");  // 200
    EXPECT_EQ(manager->pendingPayouts(), 2);
    StepFrames(400);
    EXPECT_EQ(manager->money(), 500);
    EXPECT_EQ(manager->pendingPayouts(), 0);
    std::vector<std::pair<std::string, int>> paid;
    // The ledger tells what the total cannot: 500 would also come out if the two prices were
    // swapped or paid in the wrong order.
    for (const LedgerEntry& entry : manager->ledger().recent())
        if (entry.kind == LedgerKind::Payout) paid.emplace_back(entry.source, entry.amount);
    EXPECT_EQ(paid, (std::vector<std::pair<std::string, int>>{{"Deal", 300}, {"Deal 2", 200}}));
}

// Each row sets up its own deal and car by hand instead of using FinishDeal, so that accepting and
// returning can be left out separately.
TEST_F(GarageManagerTest, ADealIsCountedAndPaidOnceAndOnlyWhenAcceptedAndReturned) {
    struct Case {
        const char* name;
        bool accept;
        bool returnCar;
        int tellings;  // of the manager, straight, after the deal's own way
        int deals;
        int money;
    };
    const Case cases[] = {
        {"finished the game's way", true, true, 0, 1, 300},
        {"then told again and again", true, true, 3, 1, 300},
        {"never accepted, told straight", false, false, 2, 0, 0},
        {"accepted, car not back yet", true, false, 2, 0, 0},
    };
    // Running totals over the rows, since all of them share one manager: the deals expected are 1,
    // 2, 2, 2 and the money 300, 600, 600, 600. A late payment from an earlier row would show up
    // in a later one.
    int deals = 0;
    int money = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarDeal& deal =
            scene.CreateObject(std::string("Deal of ") + c.name).AddComponent<CarDeal>();
        deal.Price = 300;
        WaitingCar& car = scene.CreateObject("Car").AddComponent<WaitingCar>();
        car.CarDeal = &deal;
        deal.Car = &car;
        if (c.accept) deal.ApproveCarDeal();
        if (c.returnCar) car.ReturnToOwner();
        // The deal is told directly in every row, even where it was not accepted or its car is not
        // back; it has to refuse by itself in those cases.
        deal.OnDealFinished();
        for (int i = 0; i < c.tellings; ++i) manager->OnDealFinished(&deal);
        // Asked before the frames run, because a finished deal deletes itself during them and the
        // reference would then point to nothing.
        EXPECT_EQ(deal.IsFinished(), c.deals == 1);
        StepFrames(400);  // the payout falls due; a finished deal deletes itself
        deals += c.deals;
        money += c.money;
        EXPECT_EQ(manager->numOfDealsDone, deals);
        EXPECT_EQ(manager->money(), money);
    }
}

// The first purchase already shows 2, as the count starts with one lot owned.
TEST_F(GarageManagerTest, LotPurchasesCountOutOfFour) {
    manager->OnParkingPurchase();
    EXPECT_EQ(Text("Lots"), "2/4");
    manager->OnParkingPurchase();
    EXPECT_EQ(Text("Lots"), "3/4");
}

// The price is the present level times 700: 700 from level 1, 1400 from level 2. At level 3 a call
// neither raises the bay nor takes money.
TEST_F(GarageManagerTest, UpgradesCostLevelTimes700UpToLevel3) {
    GarageRoom& bay = Get<GarageRoom>("Bay 2");  // the focused bay
    manager->SetUpgradeButton(true);
    EXPECT_TRUE(Shown("Upgrade"));
    EXPECT_EQ(Text("Price"), "700");
    EXPECT_EQ(Text("Level"), "Level 1");

    // One short of the price, so the refusal is tested right at its edge; adding 1 then makes the
    // purse exactly 700, which suffices and leaves 0.
    manager->AddMoney(699);
    manager->UpgradeCurrentGarage();
    EXPECT_EQ(bay.Level(), 1) << "short purse";
    manager->AddMoney(1);
    EXPECT_TRUE(manager->CanBuy(700));
    manager->UpgradeCurrentGarage();
    EXPECT_EQ(bay.Level(), 2);
    EXPECT_EQ(manager->money(), 0);
    EXPECT_EQ(Text("Price"), "1400");
    EXPECT_EQ(Text("Level"), "Level 2");
    EXPECT_TRUE(Shown("Upgrade")) << "the button keeps its visibility";

    manager->AddMoney(5000);
    // The first call takes 1400 of the 5000, leaving 3600, and reaches level 3. The second could
    // well be afforded and still has to leave the purse alone.
    manager->UpgradeCurrentGarage();
    manager->UpgradeCurrentGarage();
    EXPECT_EQ(bay.Level(), 3);
    EXPECT_EQ(manager->money(), 3600) << "no upgrade beyond level 3";
    EXPECT_EQ(Get<GarageRoom>("Bay").Level(), 1) << "only the focused bay";

    manager->SetUpgradeButton(false);
    EXPECT_FALSE(Shown("Upgrade"));
    // With no focused bay the call has to return without touching the purse or reading a level.
    manager->CurrentFocusedGarage = nullptr;
    manager->UpgradeCurrentGarage();
    EXPECT_EQ(manager->money(), 3600);
}

// SetFixStatus picks the row by upgrade and hands the status on. A row lacking its three looks and
// an upgrade lacking a row both have to be tolerated.
TEST_F(GarageManagerTest, FixPanelPlaysItsFeedbackAndPassesStatusesToRows) {
    manager->SetFixPanel(true);
    EXPECT_TRUE(Played("Show Panel"));
    EXPECT_FALSE(Played("Hide Panel"));
    manager->SetFixPanel(false);
    EXPECT_TRUE(Played("Hide Panel"));

    manager->SetFixStatus(Upgrades::Repair, FixStatus::Current);
    // Disabled hides the row itself, where the other statuses keep the row and change the look
    // inside it.
    manager->SetFixStatus(Upgrades::Paint, FixStatus::Disabled);
    EXPECT_TRUE(Shown("Row Repair/Current"));
    EXPECT_FALSE(Shown("Row Repair/Next"));
    EXPECT_FALSE(Shown("Row Repair/Finished"));
    EXPECT_FALSE(Shown("Row Paint"));
    manager->SetFixStatus(Upgrades::Wheels, FixStatus::Finished);  // a row without looks
    manager->SetFixStatus(Upgrades::Spoiler, FixStatus::Next);     // no row
    EXPECT_TRUE(Shown("Row Wheels"));
}

// The cases run in sequence on one row, so each starts from the look the previous one left:
// Current after Disabled, for instance, has to bring the hidden row back.
TEST_F(GarageManagerTest, FixStatusRowShowsOneLook) {
    UIFixStatus& row = Get<UIFixStatus>("Row Repair");
    const struct {
        FixStatus status;
        bool row, next, current, finished;
    } cases[] = {
        {FixStatus::Next, true, true, false, false},
        {FixStatus::Disabled, false, false, false, false},
        {FixStatus::Current, true, false, true, false},
        {FixStatus::Current, true, false, true, false},  // twice: the same picture
        {FixStatus::Finished, true, false, false, true},
        {static_cast<FixStatus>(7), true, false, false, false},
    };
    for (const auto& c : cases) {
        // The looks are checked by their own flags, so Disabled has to switch off the look shown
        // before, not merely hide the row around it.
        row.SetStatus(c.status);
        const int s = static_cast<int>(c.status);
        EXPECT_EQ(Shown("Row Repair"), c.row) << s;
        EXPECT_EQ(Shown("Row Repair/Next"), c.next) << s;
        EXPECT_EQ(Shown("Row Repair/Current"), c.current) << s;
        EXPECT_EQ(Shown("Row Repair/Finished"), c.finished) << s;
    }
}

// A switch works on both sides: the character left is frozen, loses its movement permission and
// may be hidden, the one taken gets the reverse, and input and camera move along with it.
TEST_F(GarageManagerTest, SwitchControlToTheCarAndBack) {
    engine::Character& worker = Get<engine::Character>("Worker");
    engine::Character& car = Get<engine::Character>("Car");
    engine::MoveInput& input = engine::MoveInput::Of(scene);
    EXPECT_EQ(manager->currentCharacter(), &worker);
    EXPECT_TRUE(input.Holds(Object("Worker")));
    // Frozen beforehand, so that the later check for an unfrozen car proves the switch did it.
    car.Freeze();
    const glm::vec3 carAt = car.transform().position();

    // Into the car, hiding the worker; no spawn point: the car stays where it stands.
    manager->SwitchControlTo(&car, nullptr, true);
    EXPECT_TRUE(worker.frozen());
    EXPECT_FALSE(Get<engine::CharacterMovement>("Worker").permitted);
    EXPECT_FALSE(Shown("Worker/Model"));
    EXPECT_TRUE(Get<engine::CapsuleCollider>("Worker").isAside()) << "no invisible obstacle";
    EXPECT_EQ(TimesPlayed("Enter Car"), 1) << "the worker left is told he got in";
    EXPECT_EQ(TimesPlayed("Exit Car"), 0);
    EXPECT_FALSE(car.frozen());
    EXPECT_TRUE(Get<engine::CharacterMovement>("Car").permitted);
    EXPECT_EQ(car.transform().position(), carAt);
    EXPECT_TRUE(input.Holds(Object("Car")));
    EXPECT_FALSE(input.Holds(Object("Worker")));
    EXPECT_EQ(Get<engine::FollowCamera>("Camera").target.get(), &Object("Car"));
    EXPECT_EQ(manager->currentCharacter(), &car);

    // Back out at a spawn point: the worker is moved there and shown again.
    manager->SwitchControlTo(&worker, &Object("Spawn"), false);
    EXPECT_TRUE(car.frozen());
    EXPECT_TRUE(Shown("Car/Model")) << "not hidden without toHideCurrent";
    EXPECT_FALSE(worker.frozen());
    EXPECT_TRUE(Shown("Worker/Model"));
    EXPECT_FALSE(Get<engine::CapsuleCollider>("Worker").isAside());
    EXPECT_EQ(TimesPlayed("Exit Car"), 1) << "the worker taken is told he got out";
    EXPECT_EQ(TimesPlayed("Enter Car"), 1);
    EXPECT_TRUE(Get<engine::CharacterMovement>("Worker").permitted);
    EXPECT_LT(glm::distance(worker.transform().position(), glm::vec3(3, 0, 4)), 1e-5f);
    EXPECT_EQ(Get<engine::FollowCamera>("Camera").target.get(), &Object("Worker"));

    // To itself (hiding it): frozen and hidden first, then shown and unfrozen again.
    manager->SwitchControlTo(&worker, nullptr, true);
    EXPECT_FALSE(worker.frozen());
    EXPECT_TRUE(Shown("Worker/Model"));
    manager->SwitchControlTo(engine::Ref<engine::Character>(), nullptr, true);
    EXPECT_EQ(manager->currentCharacter(), &worker) << "no character: nothing happens";
}

// Hidden in a car, the worker is no obstacle, yet a trigger he stood in hears no leave: he
// leaves it only by stepping out of the car somewhere else.
TEST_F(GarageManagerTest, AHiddenWorkerIsNoObstacleAndLeavesNoTrigger) {
    engine::Character& worker = Get<engine::Character>("Worker");
    engine::Character& car = Get<engine::Character>("Car");
    engine::GameObject& zone = scene.CreateObject("Zone");
    engine::BoxCollider& box = zone.AddComponent<engine::BoxCollider>();
    // The zone sits at the origin around the worker and reaches 1 to each side. As a trigger it is
    // no obstacle, so the FitsAt checks below answer for the worker's capsule alone.
    box.isTrigger = true;
    box.size = {2.0f, 2.0f, 2.0f};
    zone.AddComponent<engine::Rigidbody>().isKinematic = true;
    int entered = 0, left = 0;
    auto& events = zone.AddComponent<engine::TriggerEvents>();
    events.onTriggerEnter.AddListener([&entered](engine::Collider&) { ++entered; });
    events.onTriggerExit.AddListener([&left](engine::Collider&) { ++left; });
    StepPhysics(2);
    // Both starting facts are needed: without the enter there would be no leave to wait for, and
    // if the car already fitted here, the later check that it fits would prove nothing.
    ASSERT_EQ(entered, 1);
    const glm::vec3 workerAt = worker.transform().position();
    ASSERT_FALSE(car.FitsAt(workerAt));

    manager->SwitchControlTo(&car, nullptr, true);
    StepPhysics(3);
    EXPECT_EQ(left, 0) << "getting into the car is no leave";
    EXPECT_TRUE(car.FitsAt(workerAt)) << "no invisible obstacle where he stood";

    // Out where he got in: still inside, nothing heard.
    manager->SwitchControlTo(&worker, nullptr, false);
    StepPhysics(2);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(car.FitsAt(workerAt));

    // Out at the spawn point, outside the zone: the leave he made is heard once.
    manager->SwitchControlTo(&car, nullptr, true);
    StepPhysics(1);
    // The spawn at (3, 0, 4) lies well outside the zone, which ends at 1, so this step out is a
    // real leave.
    manager->SwitchControlTo(&worker, &Object("Spawn"), false);
    StepPhysics(2);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(entered, 1);
}

// A car left with its door against a wall: the worker steps out beside the car, on its side of
// the wall (the nearest room, through the wall, does not count), and walks away from there.
TEST_F(GarageManagerTest, OutOfACarAgainstAWallTheWorkerStepsOutOnTheCarsSide) {
    engine::Character& worker = Get<engine::Character>("Worker");
    engine::Character& car = Get<engine::Character>("Car");
    manager->SwitchControlTo(&car, nullptr, true);
    // A thin wall from x = 2.8 to 3.4 over the spawn point (3, 0, 4); the car stands at x = 10.
    engine::GameObject& wall = scene.CreateObject("Wall");
    wall.transform().SetPosition({3.1f, 1.0f, 4.0f});
    // 3.1 plus and minus 0.3 gives the faces at 2.8 and 3.4. The spawn at x = 3 is 0.2 from the
    // far face and 0.4 from the car's, so a search for the nearest room alone would come out on
    // the wrong side.
    wall.AddComponent<engine::BoxCollider>().size = {0.6f, 2.0f, 8.0f};
    StepPhysics(1);
    // If the worker fitted at the spawn point, he would simply be put there and the search for
    // room would go untested.
    ASSERT_FALSE(worker.FitsAt(Object("Spawn").transform().position()));

    manager->SwitchControlTo(&worker, &Object("Spawn"), false);
    const glm::vec3 at = worker.transform().position();
    // His centre has to clear the face at 3.4 by his own radius, or the capsule would still be in
    // the wall.
    EXPECT_GT(at.x, 3.4f + worker.radius) << "on the car's side of the wall";
    EXPECT_LT(glm::distance(at, glm::vec3(3, 0, 4)), 2.0f) << "beside where he meant to";
    EXPECT_TRUE(worker.FitsAt(at));
    // 30 moves of 0.05 make 1.5 when nothing is in the way; asking for more than 1.0 leaves some
    // slack yet fails if he is stuck.
    for (int i = 0; i < 30; ++i) worker.Move({0.05f, 0.0f, 0.0f});
    EXPECT_GT(worker.transform().position().x, at.x + 1.0f) << "free to walk";

    // With no room anywhere near, he steps out where the spawn point says, as before.
    manager->SwitchControlTo(&car, nullptr, true);
    // Now the wall reaches from x = -11.9 to 18.1 and z = -11 to 19, covering the car as well as
    // the spawn point.
    wall.GetComponent<engine::BoxCollider>()->size = {30.0f, 2.0f, 30.0f};
    StepPhysics(1);
    manager->SwitchControlTo(&worker, &Object("Spawn"), false);
    EXPECT_EQ(worker.transform().position(), glm::vec3(3, 0, 4));
}

// Bay is both the mainGarage and the first in the garages list, so this shows that the mark does
// not follow the focused bay, not which of the two fields decides.
TEST_F(GarageManagerTest, ShowGarageIndicationMarksTheFirstBayOnly) {
    manager->ShowGarageIndication();  // the worker is in Bay 2
    EXPECT_TRUE(Played("Bay Mark"));
    EXPECT_FALSE(Played("Bay 2 Mark"));
}

// Each purse change in turn, from the empty purse at start: the entry it books (kind, signed
// amount, source, the purse after it), and the purse always the ledger's sum.
TEST_F(GarageManagerTest, EveryPurseChangeIsBookedWithItsSignedAmount) {
    struct Change {
        const char* what;
        std::function<void()> make;
        LedgerKind kind;
        int amount;
        const char* source;
    };
    const int max = std::numeric_limits<int>::max();
    // The rows build on each other and must stay in order. The purse runs 0, 1250, 1200, 1500,
    // 800, 0, 400 and ends at the largest int; moving a row changes the amounts expected after it.
    const Change changes[] = {
        {"a call adds", [&] { manager->AddMoney(1250); }, LedgerKind::MoneyAdded, 1250, ""},
        {"a call takes", [&] { EXPECT_EQ(manager->TryGetMoney(50), 50); }, LedgerKind::MoneyTaken,
         -50, ""},
        {"a deal's payout, its deal gone",
         [&] {
             FinishDeal("Deal");
             scene.Destroy(&Object("Deal"));
             StepFrames(200);
         },
         LedgerKind::Payout, 300, "Deal"},
        {"a bay upgrade", [&] { manager->UpgradeCurrentGarage(); }, LedgerKind::BayUpgrade, -700,
         "Bay 2"},
        {"a take larger than the purse books what it took",
         [&] { EXPECT_EQ(manager->TryGetMoney(5000), 800); }, LedgerKind::MoneyTaken, -800, ""},
        {"two payouts within one delay, each its own",
         [&] {
             CarDeal& other = scene.CreateObject("Deal 3").AddComponent<CarDeal>();
             other.Price = 200;
             // Deal 3 finishes first, so Deal 2 has to be the last entry booked. Both pay 200,
             // which leaves the source as the only thing telling them apart.
             FinishDeal(other);
             FinishDeal("Deal 2");
             StepFrames(200);
         },
         LedgerKind::Payout, 200, "Deal 2"},
        {"an add stopped at the largest int books what it added", [&] { manager->AddMoney(max); },
         LedgerKind::MoneyAdded, max - 400, ""},
    };
    long long entries = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const long long before = manager->ledger().count();
        change.make();
        const Ledger& ledger = manager->ledger();
        entries += ledger.count() - before;
        // back() on an empty list is undefined, so the test has to stop here if nothing was
        // booked.
        ASSERT_FALSE(ledger.recent().empty());
        const LedgerEntry& last = ledger.recent().back();
        EXPECT_EQ(last.kind, change.kind);
        EXPECT_EQ(last.amount, change.amount);
        EXPECT_EQ(last.source, change.source);
        EXPECT_EQ(last.purseAfter, manager->money());
        EXPECT_EQ(ledger.sum(), manager->money()) << "the purse started empty";
    }
    // Seven rows, of which the one with two payouts books twice. Only the last entry of each row
    // is inspected, so this count is what catches an extra or a missing one.
    EXPECT_EQ(entries, 8) << "one entry per change, two for the two payouts";
    EXPECT_EQ(manager->ledger().count(), 8);
}

TEST_F(GarageManagerTest, ChangesOfNothingBookNothing) {
    struct Refused {
        const char* what;
        std::function<void()> prepare;  // may move money itself, booked as usual
        std::function<void()> make;     // changes nothing
    };
    GarageRoom& bay = Get<GarageRoom>("Bay 2");
    const auto upgrade = [&] { manager->UpgradeCurrentGarage(); };
    // Order matters here too: the purse left by one row is the start of the next, 699, 0, 10, 10,
    // 10, 5010, 5010. Clearing the focus comes last because the other upgrade rows need a focused
    // bay.
    const Refused refused[] = {
        {"an upgrade on a short purse", [&] { manager->AddMoney(699); }, upgrade},
        {"a take from an empty purse", [&] { manager->TryGetMoney(699); },
         [&] { manager->TryGetMoney(5); }},
        {"a negative take", [&] { manager->AddMoney(10); }, [&] { manager->TryGetMoney(-7); }},
        {"a negative add", [] {}, [&] { manager->AddMoney(-50); }},
        {"an add of nothing", [] {}, [&] { manager->AddMoney(0); }},
        {"an upgrade past level 3",
         [&] {
             // Raised on the bay directly to reach level 3. The purse of 5010 then covers another
             // 2100, so only the level limit can be the reason for the refusal.
             bay.Upgrade();
             bay.Upgrade();
             manager->AddMoney(5000);
         },
         upgrade},
        {"an upgrade without a focused bay", [&] { manager->CurrentFocusedGarage = nullptr; },
         upgrade},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        r.prepare();
        // Taken after prepare, whose own entries are legitimate and must not be counted against
        // the refused call.
        const long long before = manager->ledger().count();
        const int purse = manager->money();
        r.make();
        EXPECT_EQ(manager->money(), purse);
        EXPECT_EQ(manager->ledger().count(), before);
        EXPECT_EQ(manager->ledger().sum(), manager->money());
    }
}

TEST_F(GarageManagerTest, DumpAndOverlayShowTheLedger) {
    manager->AddMoney(1000);
    manager->UpgradeCurrentGarage();
    const engine::Json dump = engine::DumpScene(scene);
    // Points into dump, which therefore has to stay alive for as long as the fields are read.
    const engine::Json* fields = nullptr;
    for (const auto& object : dump["objects"])
        if (object["path"] == "Manager")
            for (const auto& component : object["components"])
                if (component["type"] == "GarageManager") fields = &component["fields"];
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ((*fields)["money"], 300);
    EXPECT_EQ((*fields)["ledgerSum"], 300);
    EXPECT_EQ((*fields)["ledgerCount"], 2);
    const engine::Json& entries = (*fields)["ledger"];
    // Entries are listed oldest first: index 0 is the 1000 added, index 1 the upgrade that took
    // 700 and left 300.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]["kind"], "BayUpgrade");
    EXPECT_EQ(entries[1]["amount"], -700);
    EXPECT_EQ(entries[1]["purseAfter"], 300);
    EXPECT_EQ(entries[1]["source"], "Bay 2");

    const auto& lines = engine::OverlayLines::Of(scene).lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, "purse 300, ledger 300 in 2");
    scene.Destroy(&Object("Manager"));
    StepFrames(1);
    // The lines are asked for anew after the frame instead of going through the reference taken
    // before the manager was destroyed.
    EXPECT_TRUE(engine::OverlayLines::Of(scene).lines().empty()) << "gone with its manager";
}

}  // namespace
}  // namespace garage
