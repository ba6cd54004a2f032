// Parking lots on a small scene file: the sign and flags at start, the purchase that drains
// one money unit per physics step while the worker stands inside, the countdown to the next
// car and the random choice of deal template.

#include "game/business/parking_lot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>

#include "engine/character/character.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/business/car_deal.h"
#include "game/game_types.h"
#include "game/garage/garage_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// The template has a place and a turn of its own, which the placement test further down traces
// through a turned lot. Deal B has neither, and the two names tell which template a deal was made
// from.
constexpr const char* kDealA = R"({"root": {"name": "Deal A",
  "transform": {"position": [1, 0, 2], "rotation": [0, 90, 0]}, "components": {"CarDeal": {}}}})";
constexpr const char* kDealB = R"({"root": {"name": "Deal B", "components": {"CarDeal": {}}}})";

// The four lots differ in how they start: First is owned, counts 10 s and picks from two
// templates; Shop is locked at a price of 40; Free is locked at a price of 0; Empty is owned but
// has no templates and a countdown of 0. Shop alone has a trigger box, so the others can be
// entered just by calling their handlers. Hand is a child of the worker with its own collider,
// there to show that a child does not count as the worker.
constexpr const char* kParkingLotScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "parkingLots": ["first", "shop", "free", "empty"],
     "txtNumOfGarages": "lots"}}},
  {"id": "worker", "name": "Worker",
   "components": {"Character": {}, "GarageCharacter": {}, "CapsuleCollider": {},
                  "Rigidbody": {"isKinematic": true, "useGravity": false}},
   "children": [{"id": "hand", "name": "Hand", "components": {"SphereCollider": {}}}]},
  {"id": "stranger", "name": "Stranger", "components": {"BoxCollider": {}}},
  {"id": "lots", "name": "Lots", "components": {"UiLabel": {"text": "1/4"}}},
  {"id": "first", "name": "First", "components": {"ParkingLot": {
     "isLocked": false, "durationTimer": 10, "canvas": "firstSign",
     "txtRemainingTime": "firstTime", "imgFillTimer": "firstFill",
     "feedbackShowTimer": "firstShow", "feedbackHideTimer": "firstHide",
     "CarDeals": [{"template": "scenes/deal_a.json"}, {"template": "scenes/deal_b.json"}]}},
   "children": [{"id": "firstSign", "name": "Sign"},
                {"id": "firstTime", "name": "Time", "components": {"UiLabel": {}}},
                {"id": "firstFill", "name": "Fill", "components": {"UiImage": {}}},
                {"id": "firstShow", "name": "Show", "components": {"FeedbackPlayer": {}}},
                {"id": "firstHide", "name": "Hide", "components": {"FeedbackPlayer": {}}}]},
  {"id": "shop", "name": "Shop", "transform": {"position": [20, 0, 0]},
   "components": {"BoxCollider": {"isTrigger": true, "size": [4, 2, 4]}, "ParkingLot": {
     "price": 40, "durationTimer": 5, "canvas": "shopSign", "canvasLock": "shopLock",
     "canvasPurchase": "shopBuy", "txtRemainingPrice": "shopPrice",
     "feedbackOnPurchase": "shopBought", "feedbackOnUnlock": "shopUnlocked",
     "CarDeals": [{"template": "scenes/deal_a.json"}]}},
   "children": [{"id": "shopSign", "name": "Sign", "children": [
                   {"id": "shopLock", "name": "Locked"},
                   {"id": "shopBuy", "name": "Buy", "active": false,
                    "children": [{"id": "shopPrice", "name": "Price", "components": {"UiLabel": {}}}]}]},
                {"id": "shopBought", "name": "Bought", "components": {"FeedbackPlayer": {}}},
                {"id": "shopUnlocked", "name": "Unlocked", "components": {"FeedbackPlayer": {}}}]},
  {"id": "free", "name": "Free", "components": {"ParkingLot": {
     "price": 0, "CarDeals": [{"template": "scenes/deal_a.json"}]}}},
  {"id": "empty", "name": "Empty", "components": {"ParkingLot": {
     "isLocked": false, "durationTimer": 0, "txtRemainingTime": "emptyTime",
     "imgFillTimer": "emptyFill", "feedbackShowTimer": "emptyShow",
     "feedbackHideTimer": "emptyHide"}},
   "children": [{"id": "emptyTime", "name": "Time", "components": {"UiLabel": {}}},
                {"id": "emptyFill", "name": "Fill", "components": {"UiImage": {}}},
                {"id": "emptyShow", "name": "Show", "components": {"FeedbackPlayer": {}}},
                {"id": "emptyHide", "name": "Hide", "components": {"FeedbackPlayer": {}}}]}
]})";

// Tests push a lot along in two ways: by calling its handlers directly, and by stepping physics,
// which moves the clock, the payments and the countdown on. What the lot did is read back from its
// flags, labels, fill images, feedback counts and child deals.
class ParkingLotTest : public engine::testing::SceneFixture {
protected:
    static constexpr float kStep = 1.0f / 64.0f;  // exact in binary: countdowns end on a step

    // The order matters: the types are registered before the loader meets their names in the JSON,
    // and the templates are on disk before the load because First gets a car during start-up. The
    // seed makes the choice of template repeat from run to run.
    void SetUp() override {
        RegisterGameTypes();
        engine::random::Seed(7);
        files.Write("scenes/deal_a.json", kDealA);
        files.Write("scenes/deal_b.json", kDealB);
        files.Write("scenes/lots.json", kParkingLotScene);
        scene.SetFixedDeltaTime(kStep);
        engine::SceneLoader(scene, root).LoadScene("scenes/lots.json");
        manager = GarageManager::Instance();
        ASSERT_NE(manager, nullptr);
        // One step lets start-up finish, so each test begins with a car in First and with Empty's
        // countdown of no length already over.
        StepPhysics(1);
    }

    ParkingLot& Lot(const char* name) { return *Object(name).GetComponent<ParkingLot>(); }
    engine::Collider& ColliderOf(const char* path) {
        return *Object(path).GetComponent<engine::Collider>();
    }
    std::string Text(const char* path) {
        return Object(path).GetComponent<engine::UiLabel>()->text;
    }
    float Fill(const char* path) {
        return Object(path).GetComponent<engine::UiImage>()->fillAmount;
    }
    int Played(const char* path) {
        return Object(path).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    bool Shown(const char* path) { return Object(path).activeSelf(); }
    // Calling the handler directly needs no overlap of colliders, so the worker can enter without
    // being moved and the entry falls between two known steps.
    void Enter(ParkingLot& lot, const char* who) { lot.OnTriggerEnter(ColliderOf(who)); }
    void Leave(ParkingLot& lot, const char* who) { lot.OnTriggerExit(ColliderOf(who)); }
    // Looks at direct children and counts ended deals as well as the running one, so a second car
    // shows as a higher count even if the first deal is still there.
    int DealsIn(const char* lot) {
        int deals = 0;
        for (engine::Transform* child : Object(lot).transform().children())
            if (child->gameObject().GetComponent<CarDeal>()) ++deals;
        return deals;
    }

    engine::testing::DataFolder files{"lots"};
    // Bound to a member of files, so files has to stay declared above it to be constructed first.
    const std::filesystem::path& root = files.root();
    GarageManager* manager = nullptr;
};

TEST_F(ParkingLotTest, StartShowsEachLotsSignAndFlags) {
    struct Case {
        const char* lot;
        bool purchased, occupied, canBePurchased;
        int deals;
    };
    // No lot is for sale at the start: the owned ones need no sale, and the locked ones wait for
    // Unlock. Empty shows that occupied does not imply a deal, since it has no template to make
    // one from.
    const Case cases[] = {
        {"First", true, true, false, 1},  // owned, and given its first car by the manager
        {"Shop", false, false, false, 0},
        {"Free", false, false, false, 0},
        {"Empty", true, true, false, 0},  // owned; its countdown of no length ran out at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lot);
        ParkingLot& lot = Lot(c.lot);
        EXPECT_EQ(lot.IsPurchased(), c.purchased);
        EXPECT_EQ(lot.IsLocked(), !c.purchased);
        EXPECT_EQ(lot.IsOccupied, c.occupied);
        EXPECT_EQ(lot.CanBePurchased, c.canBePurchased);
        EXPECT_EQ(DealsIn(c.lot), c.deals);
    }
    EXPECT_FALSE(Shown("First/Sign")) << "an owned lot hides its sign";
    EXPECT_TRUE(Shown("Shop/Sign/Locked"));
    EXPECT_FALSE(Shown("Shop/Sign/Buy"));
    EXPECT_EQ(Text("Shop/Sign/Buy/Price"), "40");
    EXPECT_EQ(Lot("Shop").RemainingPrice(), 40);

    // The link runs both ways: the lot holds the deal, the deal points back at the lot, and its
    // object hangs under the lot's.
    CarDeal* deal = Lot("First").CurrentDeal.get();
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->ParkingLot.get(), &Lot("First")) << "the new deal knows its lot";
    EXPECT_EQ(deal->transform().parent(), &Object("First").transform());
}

// The sums to follow: 3 units bring the price from 40 to 37, then 36 steps bring it to 1 and one
// more to 0. The second payment of 100 therefore ends at 100 - 37 = 63.
TEST_F(ParkingLotTest, PurchaseDrainsOneUnitPerStepWhileTheWorkerStaysInside) {
    ParkingLot& lot = Lot("Shop");
    Enter(lot, "Worker");
    EXPECT_FALSE(lot.IsCurrentlyBeingPurchased()) << "a locked lot is not for sale";

    lot.Unlock();
    EXPECT_EQ(Played("Shop/Unlocked"), 1);
    EXPECT_TRUE(Shown("Shop/Sign/Buy"));
    EXPECT_FALSE(Shown("Shop/Sign/Locked"));
    // The entry made while the lot was locked started nothing, so the worker has to enter again
    // after Unlock.
    Enter(lot, "Worker");
    EXPECT_TRUE(lot.IsCurrentlyBeingPurchased());

    StepPhysics(5);
    EXPECT_EQ(lot.RemainingPrice(), 40) << "an empty purse pays nothing";
    // Three of the next five steps take a unit each and the other two find the purse empty. The
    // purchase stays open with no money, so a payout is picked up without a new entry.
    manager->AddMoney(3);  // a payout arrives while the worker waits
    StepPhysics(5);
    EXPECT_EQ(lot.RemainingPrice(), 37);
    EXPECT_EQ(manager->money(), 0);
    EXPECT_EQ(Text("Shop/Sign/Buy/Price"), "37");

    Leave(lot, "Worker");
    manager->AddMoney(100);
    StepPhysics(5);
    EXPECT_EQ(lot.RemainingPrice(), 37) << "nothing drains while the worker is away";
    EXPECT_EQ(manager->money(), 100) << "and nothing paid is refunded";

    Enter(lot, "Worker");
    // Stops one unit short, so that the next single step pins the purchase to the payment of the
    // last unit and not to a step before or after it.
    StepPhysics(36);
    EXPECT_EQ(lot.RemainingPrice(), 1);
    EXPECT_FALSE(lot.IsPurchased());
    StepPhysics(1);
    EXPECT_TRUE(lot.IsPurchased());
    EXPECT_FALSE(lot.CanBePurchased);
    EXPECT_EQ(manager->money(), 63);
    EXPECT_EQ(Played("Shop/Bought"), 1);
    EXPECT_FALSE(Shown("Shop/Sign"));
    EXPECT_EQ(Text("Lots"), "2/4");

    StepPhysics(20 * 64);  // far past the lot's 5 s countdown
    EXPECT_EQ(manager->money(), 63) << "a bought lot takes no more";
    EXPECT_FALSE(lot.IsOccupied) << "no car while the buyer stays in the lot";
    EXPECT_EQ(DealsIn("Shop"), 0);
    // The flag outlives the payment: it stays set while the buyer stands in the lot, and it is the
    // leaving that clears it and brings the car.
    EXPECT_TRUE(lot.IsCurrentlyBeingPurchased());

    Leave(lot, "Worker");
    EXPECT_TRUE(lot.IsOccupied) << "the first car comes as the buyer leaves, with no countdown";
    EXPECT_EQ(DealsIn("Shop"), 1);
    EXPECT_FALSE(lot.IsCurrentlyBeingPurchased());
    Enter(lot, "Worker");
    Leave(lot, "Worker");
    EXPECT_EQ(DealsIn("Shop"), 1) << "walking through an owned lot brings no second car";
}

// Here the physics world reports the entry and the exit, where the other tests call the handlers.
// Shop's box is 4 wide around x = 20, so it spans 18 to 22 and the worker is set down in its
// middle.
TEST_F(ParkingLotTest, WalkingInAndOutOfTheTriggerVolumeBuysTheLot) {
    ParkingLot& lot = Lot("Shop");
    lot.Unlock();
    manager->AddMoney(100);
    engine::Transform& worker = Object("Worker").transform();
    Object("Worker").GetComponent<engine::Character>()->Freeze();  // no floor to stand on
    worker.SetPosition({20.0f, 0.5f, 0.0f});
    StepPhysics(3);
    EXPECT_TRUE(lot.IsCurrentlyBeingPurchased());
    // The price of 40 needs 40 paying steps, so 60 leave room for the steps it takes the overlap
    // to be noticed.
    StepPhysics(60);
    ASSERT_TRUE(lot.IsPurchased());
    EXPECT_EQ(DealsIn("Shop"), 0);
    // Moves the worker 20 units off, well clear of the box; the two steps that follow give physics
    // time to report the exit.
    worker.SetPosition({0.0f, 0.5f, 0.0f});
    StepPhysics(2);
    EXPECT_FALSE(lot.IsCurrentlyBeingPurchased());
    EXPECT_EQ(DealsIn("Shop"), 1);
}

TEST_F(ParkingLotTest, EvenAFreeLotTakesOneUnit) {
    ParkingLot& lot = Lot("Free");
    lot.Unlock();
    Enter(lot, "Worker");
    StepPhysics(3);
    EXPECT_FALSE(lot.IsPurchased()) << "price 0 still needs a unit in the purse";
    manager->AddMoney(5);
    StepPhysics(1);
    EXPECT_TRUE(lot.IsPurchased());
    // The unit is taken before the price is compared, so 0 - 1 = -1 counts as paid and the purse
    // goes from 5 to 4. A check made before paying would give the lot away.
    EXPECT_EQ(lot.RemainingPrice(), -1);
    EXPECT_EQ(manager->money(), 4);
    StepPhysics(3);
    EXPECT_EQ(manager->money(), 4);
}

// The handlers compare the collider's own object with the worker, so a collider on the worker's
// child is as foreign as a stranger's. This is tried for starting a purchase, for stopping one and
// for the leave that brings the first car.
TEST_F(ParkingLotTest, OnlyTheWorkersOwnObjectStartsStopsOrEndsAPurchase) {
    ParkingLot& lot = Lot("Shop");
    lot.Unlock();
    manager->AddMoney(1000);
    for (const char* other : {"Stranger", "Worker/Hand"}) {
        SCOPED_TRACE(other);
        Enter(lot, other);
        StepPhysics(2);
        EXPECT_FALSE(lot.IsCurrentlyBeingPurchased());
        EXPECT_EQ(lot.RemainingPrice(), 40);
    }

    Enter(lot, "Worker");
    for (const char* other : {"Stranger", "Worker/Hand"}) Leave(lot, other);
    // Exactly the price in steps: had one of the foreign exits interrupted the purchase, units
    // would be missing and the lot would not be owned yet.
    StepPhysics(40);
    ASSERT_TRUE(lot.IsPurchased()) << "others leaving did not stop the purchase";
    for (const char* other : {"Stranger", "Worker/Hand"}) Leave(lot, other);
    EXPECT_FALSE(lot.IsOccupied) << "others leaving do not bring the first car";
    EXPECT_TRUE(lot.IsCurrentlyBeingPurchased());
}

TEST_F(ParkingLotTest, CountdownShowsWholeSecondsRoundedUpAndEndsOnItsStep) {
    ParkingLot& lot = Lot("First");
    CarDeal* firstDeal = lot.CurrentDeal.get();
    // The feedback may have played during start-up, so the test compares with a count taken just
    // before the call.
    const int shown = Played("First/Show");
    lot.OnDealEnd();
    EXPECT_FALSE(lot.IsOccupied);
    EXPECT_EQ(Played("First/Show"), shown + 1);
    EXPECT_EQ(Text("First/Time"), "10s");
    EXPECT_EQ(Fill("First/Fill"), 1.0f);

    // The step after OnDealEnd sees 0 s gone; step k sees (k - 1) / 64 s gone.
    struct Case {
        int step;
        const char* text;
        float fill;
    };
    // Step 33 has 32/64 = 0.5 s gone, so 9.5 s are left, shown as 10s with a fill of 0.95. Step 66
    // has 65/64 s gone and 8.984375 s left, which still rounds up to 9s. Step 640 has 1/64 s left,
    // a fill of 1/640.
    const Case cases[] = {
        {1, "10s", 1.0f},        {33, "10s", 0.95f},  // 9.5 s left
        {65, "9s", 0.9f},                             // exactly 9 s left
        {66, "9s", 0.8984375f},                       // just below 9 s left
        {577, "1s", 0.1f},                            // 1 s left
        {640, "1s", 1.0f / 640},                      // the last step before the end
    };
    int done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        StepPhysics(c.step - done);
        done = c.step;
        EXPECT_FALSE(lot.IsOccupied);
        EXPECT_EQ(Text("First/Time"), c.text);
        EXPECT_NEAR(Fill("First/Fill"), c.fill, 1e-6f);
    }
    const int hidden = Played("First/Hide");
    // This is step 641, which sees 640/64 = 10 s gone and nothing left.
    StepPhysics(1);
    EXPECT_TRUE(lot.IsOccupied) << "0 s left: the new car comes on this step";
    EXPECT_EQ(Played("First/Hide"), hidden + 1);
    EXPECT_NE(lot.CurrentDeal.get(), firstDeal);
    EXPECT_EQ(DealsIn("First"), 2) << "the earlier deal was never deleted here";
}

TEST_F(ParkingLotTest, CountdownNeverShowsMoreThanItsLengthLateInTheGame) {
    // With a step of 0.02 s the clock is no binary fraction; the start, kept as a float, may
    // round to a hair after it.
    scene.SetFixedDeltaTime(0.02f);
    StepPhysics(5000);
    ParkingLot& lot = Lot("First");
    // Each round waits one step longer than the last, so the countdowns start at many different
    // clock values. A round lasts at most 41 steps, 0.82 s, so no countdown runs out before the
    // next restart. A start rounded past the clock would leave slightly more than 10 s, which
    // rounding up would show as 11s.
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(scene.time().time);
        lot.OnDealEnd();
        StepPhysics(1);
        EXPECT_EQ(Text("First/Time"), "10s");
        EXPECT_LE(Fill("First/Fill"), 1.0f);
        StepPhysics(i + 1);
    }
}

TEST_F(ParkingLotTest, LotWithoutLengthOrTemplatesStaysOccupiedWithAnEmptyFill) {
    ParkingLot& lot = Lot("Empty");
    StepPhysics(1);
    ASSERT_TRUE(lot.IsOccupied) << "its zero countdown ran out at once";
    EXPECT_EQ(DealsIn("Empty"), 0);
    EXPECT_FALSE(lot.CurrentDeal);

    lot.OnDealEnd();
    // Read before the next step, so this is the value OnDealEnd itself sets. Dividing the time
    // left by a length of zero would give 0/0, which is NaN.
    const float fill = Fill("Empty/Fill");
    EXPECT_FALSE(std::isnan(fill));
    EXPECT_EQ(fill, 0.0f) << "a countdown of no length is over";
    EXPECT_EQ(Text("Empty/Time"), "0s");
    const int shown = Played("Empty/Show");
    StepPhysics(200);
    EXPECT_TRUE(lot.IsOccupied);
    EXPECT_EQ(Played("Empty/Show"), shown) << "the countdown is never shown again";
    EXPECT_EQ(DealsIn("Empty"), 0);
}

TEST_F(ParkingLotTest, EveryTemplateCanComeAndNothingElse) {
    ParkingLot& lot = Lot("First");
    std::set<std::string> names;
    // EnterNewCar is called without waiting for a countdown or for the old deal to end. If both
    // templates are equally likely, 40 draws miss one of them with a chance of 2 x 0.5^40.
    for (int i = 0; i < 40; ++i) {
        lot.EnterNewCar();
        ASSERT_NE(lot.CurrentDeal.get(), nullptr);
        names.insert(lot.CurrentDeal->gameObject().name());
        EXPECT_EQ(lot.CurrentDeal->ParkingLot.get(), &lot);
    }
    EXPECT_EQ(names, (std::set<std::string>{"Deal A", "Deal B"}));
}

// A template is made under the lot where it stands in its own file, relative to the lot.
TEST_F(ParkingLotTest, ADealStandsWhereItsTemplatePutsItRelativeToTheLot) {
    // A quarter turn about y takes the template's (1, 0, 2) to (2, 0, -1), and the lot at x = 20
    // moves that to (22, 0, -1). The template's own 90 degrees on top of the lot's 90 make 180, so
    // forward ends up as -z.
    Object("Shop").transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Lot("Shop").EnterNewCar();
    ASSERT_NE(Lot("Shop").CurrentDeal.get(), nullptr);
    const engine::Transform& deal = Lot("Shop").CurrentDeal->transform();
    EXPECT_EQ(deal.parent(), &Object("Shop").transform());
    EXPECT_LT(glm::distance(deal.localPosition(), glm::vec3(1, 0, 2)), 1e-5f);
    EXPECT_LT(glm::distance(deal.position(), glm::vec3(22, 0, -1)), 1e-4f)
        << "placed in the lot's own frame";
    const glm::vec3 facing = deal.rotation() * glm::vec3(0, 0, 1);
    EXPECT_LT(glm::distance(facing, glm::vec3(0, 0, -1)), 1e-4f) << "its own turn on the lot's";
}

// Bought unit by unit, over two visits with a payout between: the ledger reads one purchase per
// run of units, and its sum stays the purse.
TEST_F(ParkingLotTest, BuyingALotIsBookedAsPurchasesOfThatLot) {
    ParkingLot& lot = Lot("Shop");
    lot.Unlock();
    manager->AddMoney(25);
    Enter(lot, "Worker");
    StepPhysics(30);  // the purse runs dry after 25 units
    Leave(lot, "Worker");
    manager->AddMoney(100);
    Enter(lot, "Worker");
    StepPhysics(20);
    ASSERT_TRUE(lot.IsPurchased());

    const Ledger& ledger = manager->ledger();
    ASSERT_EQ(ledger.recent().size(), 4u);
    // The first visit pays 25 of the 40 and the second the remaining 15. The payout between them
    // splits the units into two runs, and the purse ends at 100 - 15 = 85.
    const int amounts[] = {25, -25, 100, -15};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(ledger.recent()[i].amount, amounts[i]) << i;
    EXPECT_EQ(ledger.recent()[1].kind, LedgerKind::LotPurchase);
    EXPECT_EQ(ledger.recent()[3].kind, LedgerKind::LotPurchase);
    EXPECT_EQ(ledger.recent()[3].source, "Shop");
    EXPECT_EQ(ledger.recent()[3].purseAfter, 85);
    EXPECT_EQ(ledger.sum(), manager->money());
}

}  // namespace
}  // namespace garage
