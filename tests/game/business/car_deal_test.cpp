// Car deals, their owners and the owner detector on a small scene file: the deal's price and
// the owner's icons at start, the lot's money multiplier, approve, decline, finish and the
// delayed Delete against the lot's countdown, and what a deleted deal leaves behind.

#include "game/business/car_deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/fx/feedback_player.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/business/car_owner.h"
#include "game/business/car_owner_detector.h"
#include "game/business/job_request_panel.h"
#include "game/business/parking_lot.h"
#include "game/business/point_towards.h"
#include "game/business/waiting_car.h"
#include "game/game_types.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// Template of the one deal the lot hands out, found afterwards under the path Lot/Deal. The ids
// tie the components together: CarDeal points to its owner and car, and both point back through
// "deal". The Price of 50 is only a decoy, because the start replaces it; a test that still sees
// 50 or 150 has caught a deal that never priced itself. The owner carries a BoxCollider so that
// the detector can touch it.
constexpr const char* kDeal = R"({"root": {"id": "deal", "name": "Deal",
  "components": {"CarDeal": {"CarOwner": "owner", "Car": "car", "feedbackOnAccept": "accept",
                             "pointGarage": "arrow", "Price": 50}},
  "children": [
    {"id": "owner", "name": "Owner",
     "components": {"CarOwner": {"imgRepair": "repair", "imgWheels": "wheels", "imgPaint": "paint",
                                 "target": "owner", "feedbackOnCarApprove": "approve",
                                 "feedbackOnCarReturned": "returned", "CarDeal": "deal"},
                    "OffscreenIndicator": {}, "BoxCollider": {}},
     "children": [{"id": "repair", "name": "Repair"}, {"id": "wheels", "name": "Wheels"},
                  {"id": "paint", "name": "Paint"},
                  {"id": "approve", "name": "Approve", "components": {"FeedbackPlayer": {}}},
                  {"id": "returned", "name": "Returned", "components": {"FeedbackPlayer": {}}}]},
    {"id": "car", "name": "Car", "components": {"WaitingCar": {"CarDeal": "deal"}}},
    {"id": "accept", "name": "Accept", "components": {"FeedbackPlayer": {}}},
    {"id": "arrow", "name": "Arrow", "components": {"PointTowards": {}}}]}})";

constexpr const char* kCarDealScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "parkingLots": ["lot", "lot2", "lot3", "lot4"],
     "jobRequestPanel": "panel", "mainGarage": "bay"}}},
  {"id": "worker", "name": "Worker",
   "components": {"Character": {}, "GarageCharacter": {"feedbackOnCarApprove": "workerApprove"}},
   "children": [{"id": "workerApprove", "name": "Approve", "components": {"FeedbackPlayer": {}}}]},
  {"id": "panel", "name": "Panel", "components": {"JobRequestPanel": {
     "feedbackShowPanel": "panelShow", "feedbackHidePanel": "panelHide"}},
   "children": [{"id": "panelShow", "name": "Show", "components": {"FeedbackPlayer": {}}},
                {"id": "panelHide", "name": "Hide", "components": {"FeedbackPlayer": {}}}]},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {"CarStage": "stage"}},
   "children": [{"id": "stage", "name": "Stage"}]},
  {"id": "lot", "name": "Lot", "components": {"ParkingLot": {
     "isLocked": false, "durationTimer": 10, "multipleMoney": 3, "txtRemainingTime": "time",
     "CarDeals": [{"template": "scenes/deal.json"}]}},
   "children": [{"id": "time", "name": "Time", "components": {"UiLabel": {}}}]},
  {"id": "lot2", "name": "Lot 2", "components": {"ParkingLot": {}}},
  {"id": "lot3", "name": "Lot 3", "components": {"ParkingLot": {}}},
  {"id": "lot4", "name": "Lot 4", "components": {"ParkingLot": {}}},
  {"name": "x0.5", "components": {"ParkingLot": {"multipleMoney": 0.5}}},
  {"name": "x0", "components": {"ParkingLot": {"multipleMoney": 0}}},
  {"name": "x2", "components": {"ParkingLot": {"multipleMoney": 2}}},
  {"name": "x10", "components": {"ParkingLot": {"multipleMoney": 10}}},
  {"id": "loose", "name": "Loose", "components": {"CarDeal": {"CarOwner": "other"}}},
  {"id": "other", "name": "Other Owner", "components": {"CarOwner": {"CarDeal": "loose"}}},
  {"name": "Detector", "transform": {"position": [30, 0, 0]},
   "components": {"CarOwnerDetector": {}, "BoxCollider": {"isTrigger": true},
                  "Rigidbody": {"isKinematic": true, "useGravity": false}}},
  {"name": "Passer", "transform": {"position": [60, 0, 0]}, "components": {"BoxCollider": {}}}
]})";

class CarDealTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        engine::random::Seed(11);
        files.Write("scenes/deal.json", kDeal);
        files.Write("scenes/deals.json", kCarDealScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/deals.json");
        manager = GarageManager::Instance();
        ASSERT_NE(manager, nullptr);
        StepPhysics(1);
        deal = Lot().CurrentDeal.get();
        ASSERT_NE(deal, nullptr);
    }

    // May return null, which the tests use to check that a deleted deal is really gone from the
    // scene; Object below is for paths that must exist.
    engine::GameObject* Find(const char* path) { return engine::FindObjectByPath(scene, path); }
    engine::GameObject& Object(const char* path) {
        engine::GameObject* found = Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    // The default is the only lot with a deal template; the other names serve for multipliers and
    // for the unlock check.
    ParkingLot& Lot(const char* name = "Lot") { return *Object(name).GetComponent<ParkingLot>(); }
    // A count, not a flag, so a second play shows up. Players inside a deal belong to that deal,
    // so the next car's count starts from 0 again.
    int Played(const char* path) {
        return Object(path).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    // Goes through the path of the lot's present deal, so it can only be asked while a deal stands
    // there.
    bool MarkerOn() {
        return Object("Lot/Deal/Owner").GetComponent<engine::OffscreenIndicator>()->enabled();
    }
    std::string Text(const char* path) {
        return Object(path).GetComponent<engine::UiLabel>()->text;
    }

    // Must stay declared before root, which is a reference into it and is initialised in
    // declaration order.
    engine::testing::DataFolder files{"deals"};
    const std::filesystem::path& root = files.root();
    GarageManager* manager = nullptr;
    // A plain pointer that does not notice deletion. Tests that outlive the deal take an
    // engine::Ref first, or set this to null and fetch the next deal.
    CarDeal* deal = nullptr;
};

// The roll is random, so the expectations are computed from the treatments the car actually got.
// With two treatments the price must be 200: the template's 50 becomes 150 on the x3 lot and is
// then replaced. Rescaling after the start would give 600.
TEST_F(CarDealTest, StartPricesEachTreatmentAt100InAnyLotAndShowsItsIcons) {
    WaitingCar* car = deal->Car.get();
    ASSERT_NE(car, nullptr);
    const std::vector<Upgrades>& treatments = car->CarTreatments();
    EXPECT_EQ(deal->Price, 100 * static_cast<int>(treatments.size()))
        << "the lot's multiplier (3) rescaled the template's 50 before the start, not after";
    const auto has = [&](Upgrades u) {
        return std::find(treatments.begin(), treatments.end(), u) != treatments.end();
    };
    EXPECT_EQ(Object("Lot/Deal/Owner/Repair").activeSelf(), has(Upgrades::Repair));
    EXPECT_EQ(Object("Lot/Deal/Owner/Paint").activeSelf(), has(Upgrades::Paint));
    EXPECT_EQ(Object("Lot/Deal/Owner/Wheels").activeSelf(), has(Upgrades::Wheels));
    EXPECT_TRUE(MarkerOn()) << "the owner is marked while the deal waits";
    EXPECT_TRUE(deal->IsOnOffer());
}

// The four rows cover the branches of the roll. A chance of 1 brings Repair and -1 rules it out.
// With Repair present, the wheel chance decides about Wheels; without it, Wheels come at chance 0
// and 1 alike, so a car has at least two treatments here. The list order Repair, Paint, Wheels is
// part of the check, as is the price of 100 for each entry.
TEST_F(CarDealTest, TreatmentRollsArePricedAndShown) {
    using U = Upgrades;
    const struct {
        float chanceRepair, chanceWheels;
        std::vector<Upgrades> treatments;
        int price;
    } cases[] = {
        {1.0f, 1.0f, {U::Repair, U::Paint, U::Wheels}, 300},
        {1.0f, 0.0f, {U::Repair, U::Paint}, 200},
        {-1.0f, 0.0f, {U::Paint, U::Wheels}, 200},
        {-1.0f, 1.0f, {U::Paint, U::Wheels}, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.chanceRepair << " " << c.chanceWheels);
        // Places a fresh deal that has not started yet. The chances have to be set before the next
        // step, because the start is what rolls the treatments.
        Lot().EnterNewCar();
        CarDeal& placed = *Lot().CurrentDeal.get();
        placed.Car->chanceRepair = c.chanceRepair;
        placed.Car->chanceWheels = c.chanceWheels;
        StepPhysics(1);  // the deal starts
        EXPECT_EQ(placed.Car->CarTreatments(), c.treatments);
        EXPECT_EQ(placed.Price, c.price);
        const auto has = [&](Upgrades u) {
            return std::find(c.treatments.begin(), c.treatments.end(), u) != c.treatments.end();
        };
        // The icons are reached through this deal's own references rather than by path, so the
        // check is tied to the car placed in this round.
        CarOwner& owner = *placed.CarOwner.get();
        EXPECT_EQ(owner.imgRepair->activeSelf(), has(U::Repair));
        EXPECT_EQ(owner.imgPaint->activeSelf(), has(U::Paint));
        EXPECT_EQ(owner.imgWheels->activeSelf(), has(U::Wheels));
        ASSERT_NE(placed.pointGarage.get(), nullptr);
        EXPECT_EQ(placed.pointGarage->Target.get(), &Object("Bay/Stage"))
            << "the guide arrow aims at the main bay's car stage";
    }
}

TEST_F(CarDealTest, OwnerOpensThePanelOnlyForADealOnOfferAndClosesOnlyItsOwn) {
    JobRequestPanel& panel = *manager->JobRequestPanel();
    CarOwner& owner = *deal->CarOwner.get();
    CarOwner& other = *Object("Other Owner").GetComponent<CarOwner>();

    owner.OnInteractionWithPlayerStart();
    EXPECT_EQ(panel.CarDeal().get(), deal);
    EXPECT_EQ(Played("Panel/Show"), 1);
    other.OnInteractionWithPlayerEnd();
    EXPECT_EQ(Played("Panel/Hide"), 0) << "not the deal on the panel";
    owner.OnInteractionWithPlayerEnd();
    EXPECT_EQ(Played("Panel/Hide"), 1);

    deal->ApproveCarDeal();
    ASSERT_TRUE(deal->Car->IsApproved());
    owner.OnInteractionWithPlayerStart();
    EXPECT_EQ(Played("Panel/Show"), 1) << "an approved car's owner opens no panel";

    owner.OnCarReturned();
    EXPECT_EQ(Played("Lot/Deal/Owner/Returned"), 1);

    // A deal declined from the panel: once deleted, the panel's reference reads as none.
    deal->Car->ReturnToOwner();  // which finishes the deal
    StepFrames(150);             // deleted, and the lot counts down to the next car
    while (!Lot().IsOccupied) StepFrames(1);
    StepFrames(1);
    CarOwner& next = *Lot().CurrentDeal->CarOwner.get();
    next.OnInteractionWithPlayerStart();
    ASSERT_EQ(panel.CarDeal().get(), Lot().CurrentDeal.get());
    ASSERT_TRUE(Lot().CurrentDeal->IsOnOffer());
    panel.DeclineJob();
    EXPECT_TRUE(Lot().CurrentDeal->IsDeclined());
    StepFrames(150);
    EXPECT_FALSE(panel.CarDeal());
    other.OnInteractionWithPlayerEnd();  // neither deal on the panel now: nothing to hide
    EXPECT_EQ(Played("Panel/Hide"), 2) << "hidden once by the decline";
}

// Init is called repeatedly on the same owner, so it must switch icons both ways: Repair goes off
// in the second row and has to come back in the third. An empty list clears the three icons, and
// Spoiler, which has no icon, is passed over without disturbing Paint.
TEST_F(CarDealTest, OwnerShowsExactlyTheIconsOfTheTreatments) {
    CarOwner& owner = *deal->CarOwner.get();
    using U = Upgrades;
    const struct {
        std::vector<Upgrades> treatments;
        bool repair, paint, wheels;
    } cases[] = {
        {{U::Repair, U::Paint, U::Wheels}, true, true, true},
        {{U::Paint, U::Wheels}, false, true, true},
        {{U::Repair, U::Paint}, true, true, false},
        {{}, false, false, false},
        {{U::Spoiler, U::Paint}, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.treatments.size());
        owner.Init(c.treatments);
        EXPECT_EQ(Object("Lot/Deal/Owner/Repair").activeSelf(), c.repair);
        EXPECT_EQ(Object("Lot/Deal/Owner/Paint").activeSelf(), c.paint);
        EXPECT_EQ(Object("Lot/Deal/Owner/Wheels").activeSelf(), c.wheels);
    }
}

// The price is divided by the recorded lot's multiplier and then multiplied by the new one. From
// x2 to x10, 300 goes back to 150 and becomes 1500. In the last row, half the largest int divided
// by 0.5 still fits an int, and only the times 10 is cut to the limit.
TEST_F(CarDealTest, SetParkingLotRescalesFromThePreviousLotsMultiplier) {
    // This deal belongs to no lot in the scene, so its price and lot can be set freely for each
    // row.
    CarDeal& loose = *Object("Loose").GetComponent<CarDeal>();
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        const char* previous;  // nullptr: no lot recorded yet
        const char* next;
        int price, expected;
    } cases[] = {
        {nullptr, "x2", 150, 300},
        {"x2", "x10", 300, 1500},
        {"x2", "x0.5", 301, 75},    // 150, then 75: truncated each time
        {nullptr, "x0.5", -7, -3},  // toward zero
        {"x0", "x2", 40, 80},       // a multiplier of 0 is not divided by
        {"x10", "x0", 40, 0},
        {nullptr, "x10", kMax / 2, kMax},  // held to the int range
        {"x0.5", "x10", kMax / 2, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.previous ? c.previous : "none") + " -> " + c.next);
        // Assigning the field records the previous lot without touching the price; only
        // SetParkingLot rescales. The price is set after it, so each row starts from exactly the
        // given pair.
        loose.ParkingLot = c.previous ? &Lot(c.previous) : nullptr;
        loose.Price = c.price;
        loose.SetParkingLot(&Lot(c.next));
        EXPECT_EQ(loose.Price, c.expected);
        // The new lot has to be remembered, or the next move would divide by the wrong multiplier.
        EXPECT_EQ(loose.ParkingLot.get(), &Lot(c.next));
    }
}

TEST_F(CarDealTest, DeclineFreesTheLotAtOnceAndFinishOnlyAtDeletion) {
    const struct {
        const char* name;
        bool decline;                   // or finish; a declined deal's lot is freed at once
        const char* textAfterDeletion;  // the countdown is not restarted by a decline's Delete
    } cases[] = {
        {"decline", true, "8s"},
        {"finish", false, "10s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParkingLot& lot = Lot();
        if (!deal) {  // the second case waits for the next car
            while (!lot.IsOccupied) StepFrames(1);
            StepFrames(1);
            deal = lot.CurrentDeal.get();
            ASSERT_NE(deal, nullptr);
        }
        const engine::Ref<engine::GameObject> owner(&deal->CarOwner->gameObject());
        const engine::Ref<engine::GameObject> car(&deal->Car->gameObject());
        const engine::Ref<engine::GameObject> dealObject(&deal->gameObject());

        const bool freedAtOnce = c.decline;
        if (c.decline) {
            deal->DeclineDeal();
        } else {  // a deal finishes with its car back, after it was accepted
            deal->ApproveCarDeal();
            deal->Car->ReturnToOwner();
        }
        EXPECT_EQ(!lot.IsOccupied, freedAtOnce);
        EXPECT_EQ(dealObject->activeSelf(), !freedAtOnce) << "a declined deal hides at once";
        if (freedAtOnce) {
            EXPECT_EQ(Text("Lot/Time"), "10s");
        }

        StepFrames(110);  // 1.83 s
        EXPECT_TRUE(owner && car && dealObject) << "not deleted before timeToDestroy";
        EXPECT_EQ(!lot.IsOccupied, freedAtOnce);
        StepFrames(20);  // 2.17 s
        EXPECT_FALSE(owner || car || dealObject) << "owner, car and deal all destroyed";
        EXPECT_FALSE(lot.IsOccupied);
        StepPhysics(1);
        EXPECT_EQ(Text("Lot/Time"), c.textAfterDeletion);
        EXPECT_FALSE(lot.CurrentDeal) << "the lot's reference reads as none";
        deal = nullptr;
    }
    EXPECT_EQ(manager->numOfDealsDone, 1) << "only the finished deal is counted";
    EXPECT_FALSE(Lot("Lot 2").IsLocked()) << "the first finished deal unlocks the second lot";
}

// Comparisons with NaN are false, so a plain check for whether the delay has passed would never
// succeed. The test pins down that such a delay counts as already due, within two frames.
TEST_F(CarDealTest, ADelayThatIsNoNumberDeletesAtOnceRatherThanNever) {
    const engine::Ref<CarDeal> declined(deal);
    deal->timeToDestroy = std::numeric_limits<float>::quiet_NaN();
    deal->DeclineDeal();
    StepFrames(2);
    EXPECT_FALSE(declined) << "a delay never due would keep the deal for ever";
}

TEST_F(CarDealTest, AcceptedIsWhatItsCarSays) {
    CarDeal* loose = Object("Loose").GetComponent<CarDeal>();
    loose->ApproveCarDeal();
    EXPECT_FALSE(loose->IsApproved()) << "a deal without a car has nothing to hand over";
    EXPECT_TRUE(loose->IsOnOffer());

    deal->Car->OnCarApproved();  // the car taken by another way than the deal
    EXPECT_TRUE(deal->IsApproved());
    EXPECT_FALSE(deal->IsOnOffer());
    deal->ApproveCarDeal();
    EXPECT_EQ(Played("Lot/Deal/Accept"), 0) << "not accepted a second time";
}

TEST_F(CarDealTest, ADealIsTakenOrRefusedOnlyWhileOnOffer) {
    deal->ApproveCarDeal();
    EXPECT_TRUE(deal->IsApproved());
    EXPECT_FALSE(deal->IsOnOffer());
    EXPECT_EQ(Played("Lot/Deal/Accept"), 1);
    EXPECT_EQ(Played("Lot/Deal/Owner/Approve"), 1);
    EXPECT_FALSE(MarkerOn()) << "no marker once accepted";

    deal->ApproveCarDeal();
    EXPECT_EQ(Played("Lot/Deal/Accept"), 1) << "a second accept approves nothing again";
    deal->DeclineDeal();
    EXPECT_TRUE(deal->gameObject().activeSelf()) << "the car being driven is not declined";
    EXPECT_TRUE(Lot().IsOccupied);
    StepFrames(300);
    ASSERT_NE(Find("Lot/Deal"), nullptr) << "and never deleted under the player";

    deal->OnDealFinished();
    EXPECT_FALSE(deal->IsFinished()) << "not while its car is still out";
    deal->Car->ReturnToOwner();
    deal->OnDealFinished();
    StepFrames(300);
    EXPECT_EQ(manager->numOfDealsDone, 1) << "finished, counted and paid once";
    EXPECT_EQ(Find("Lot/Deal"), nullptr);

    // The next car is declined; accepting or finishing it afterwards does nothing.
    while (!Lot().IsOccupied) StepFrames(1);
    StepFrames(1);
    deal = Lot().CurrentDeal.get();
    ASSERT_NE(deal, nullptr);
    deal->DeclineDeal();
    const engine::Ref<CarDeal> declined(deal);
    deal->CarOwner->OnInteractionWithPlayerStart();
    EXPECT_EQ(Played("Panel/Show"), 0) << "a declined deal's owner opens no panel";
    deal->ApproveCarDeal();
    deal->OnDealFinished();
    EXPECT_FALSE(deal->IsApproved());
    EXPECT_EQ(Played("Lot/Deal/Accept"), 0);
    EXPECT_EQ(manager->numOfDealsDone, 1);
    StepFrames(150);
    EXPECT_FALSE(declined) << "deleted on the decline's own schedule";
}

// Accepting tells the worker first, then the car, then the owner: each feedback below switches
// off a flag the worker's switched on, so a flag left on was told before the worker.
TEST_F(CarDealTest, AcceptingTellsTheWorkerBeforeTheCarAndTheOwner) {
    engine::GameObject& toldCar = scene.CreateObject("Car Told");
    engine::GameObject& toldOwner = scene.CreateObject("Owner Told");
    const auto sets = [](engine::FeedbackPlayer& player,
                         std::vector<std::pair<engine::GameObject*, bool>> flags) {
        for (auto [target, active] : flags) {
            engine::FeedbackEffect e;
            e.target = target;
            e.active = active;
            player.effects.push_back(e);
        }
        return engine::Ref<engine::FeedbackPlayer>(&player);
    };
    const auto made = [&](const char* name) -> engine::FeedbackPlayer& {
        return scene.CreateObject(name).AddComponent<engine::FeedbackPlayer>();
    };
    sets(*Object("Worker/Approve").GetComponent<engine::FeedbackPlayer>(),
         {{&toldCar, true}, {&toldOwner, true}});
    deal->Car->feedbackOnPlayerEnter = sets(made("Car Enter"), {{&toldCar, false}});
    deal->CarOwner->feedbackOnCarApprove = sets(made("Owner Approve"), {{&toldOwner, false}});
    toldCar.SetActive(false);
    toldOwner.SetActive(false);

    deal->ApproveCarDeal();
    ASSERT_TRUE(deal->IsApproved());
    EXPECT_FALSE(toldCar.activeSelf()) << "the car was told before the worker";
    EXPECT_FALSE(toldOwner.activeSelf()) << "the owner was told before the worker";
    EXPECT_EQ(Played("Worker/Approve"), 1);
}

// The end-to-end path: moving the detector to the origin, where the owner stands, lets physics
// report the contact, the detector picks the owner and the owner opens the panel with its deal.
TEST_F(CarDealTest, DetectorCarriedOntoAnOwnerOpensItsPanel) {
    Object("Detector").transform().SetPosition({0.0f, 0.0f, 0.0f});
    StepPhysics(2);
    EXPECT_EQ(Object("Detector").GetComponent<CarOwnerDetector>()->owner(), deal->CarOwner.get());
    EXPECT_EQ(manager->JobRequestPanel()->CarDeal().get(), deal);
    EXPECT_EQ(Played("Panel/Show"), 1);
}

// Calls the trigger handler directly, without moving anything, to isolate the lookup from physics.
// The latest collider wins, even when it has no owner.
TEST_F(CarDealTest, DetectorFindsOwnersOnTheEnteringObjectOnly) {
    CarOwnerDetector& detector = *Object("Detector").GetComponent<CarOwnerDetector>();
    engine::Collider& ownerCollider = *Object("Lot/Deal/Owner").GetComponent<engine::Collider>();
    detector.OnTriggerEnter(ownerCollider);
    EXPECT_EQ(detector.owner(), deal->CarOwner.get());
    detector.OnTriggerEnter(*Object("Passer").GetComponent<engine::Collider>());
    EXPECT_EQ(detector.owner(), nullptr) << "a collider without an owner clears it";

    detector.OnTriggerEnter(ownerCollider);
    // No further trigger call is made on the detector here, so its owner can only vanish because
    // the reference notices the deletion.
    deal->DeclineDeal();
    StepFrames(150);
    EXPECT_EQ(detector.owner(), nullptr) << "the deleted owner reads as none";
}

}  // namespace
}  // namespace garage
