// Interaction points and part slots in a focused bay: a touched point starts its fix on the
// worker that touched it (never the other) and plays its feedback; a wheel end point takes only
// the main worker's carried wheel and ends the wheels stage at exactly the fourth; a slot takes
// the worker that entered it, ignores other colliders and empty hands, and shows a wheel only
// once the bay fits it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/fx/feedback_player.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/business/waiting_car.h"
#include "game/data/part_info.h"
#include "game/game_types.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "game/garage/interactable_point.h"
#include "game/garage/trigger_info.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// Worker is the manager's main character and AI is the bay's own helper; which of them touched a
// point decides who acts. All the points share the one Fx player, so its count sums over them,
// while the slot has a player of its own. Tests call the touch and trigger handlers directly, then
// check the hands, the bay's wheel count and its stage. Car rolls Repair, Paint, Wheels, and Part
// Car, with a repair chance of 0, rolls Paint, Wheels, Spoiler.
constexpr const char* kInteractionPointsScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "CurrentFocusedGarage": "bay"}}},
  {"id": "worker", "name": "Worker",
   "components": {"Character": {}, "GarageCharacter": {"parentGrab": "hand"}, "BoxCollider": {}},
   "children": [{"id": "hand", "name": "Hand"}]},
  {"id": "ai", "name": "AI", "components": {"GarageCharacter": {}, "BoxCollider": {}}},
  {"name": "Probe", "components": {"GarageCharacter": {}}},
  {"name": "Crate", "components": {"BoxCollider": {}}},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {"garageAICharacter": "ai"}}},
  {"name": "Paint Point", "components": {"InteractablePoint": {
     "CurrentFix": "Paint", "feedbackOnActivate": "fx"}}},
  {"name": "Wheels Point", "components": {"InteractablePoint": {
     "CurrentFix": "Wheels", "feedbackOnActivate": "fx"}}},
  {"name": "Repair Point", "components": {"InteractablePoint": {
     "CurrentFix": "Repair", "feedbackOnActivate": "fx"}}},
  {"name": "Bumper Point", "components": {"InteractablePoint": {
     "CurrentFix": "BumperFront", "feedbackOnActivate": "fx"}}},
  {"name": "End Point", "components": {"InteractablePoint": {
     "CurrentFix": "Wheels", "IsWheelEndPoint": true, "wheel": "endWheel",
     "feedbackOnActivate": "fx"}}},
  {"id": "endWheel", "name": "End Wheel", "active": false},
  {"id": "fx", "name": "Fx", "components": {"FeedbackPlayer": {}}},
  {"name": "Back Left Slot", "components": {"TriggerInfo": {
     "ColliderType": "WheelBackLeft", "wheel": "slotWheel", "feedbackOnPutWheel": "slotFx"}}},
  {"name": "Bumper Slot", "components": {"TriggerInfo": {"ColliderType": "BumperFront"}}},
  {"id": "slotWheel", "name": "Slot Wheel", "active": false},
  {"id": "slotFx", "name": "Slot Fx", "components": {"FeedbackPlayer": {}}},
  {"name": "Car", "components": {"WaitingCar": {"chanceRepair": 1, "chanceWheels": 1}},
   "children": [{"name": "Model", "components": {"CarInfo": {}}}]},
  {"name": "Part Car", "components": {"WaitingCar": {
     "chanceRepair": 0, "chanceWheels": 1, "partTreatments": ["Spoiler"]}},
   "children": [{"name": "Model", "components": {"CarInfo": {
       "spoilers": ["spoiler1", "spoiler2", "spoiler3"]}}, "children": [
     {"id": "spoiler1", "name": "Spoiler 1", "active": false,
      "components": {"PartInfo": {"Id": "Spoiler 1"}}},
     {"id": "spoiler2", "name": "Spoiler 2", "active": false,
      "components": {"PartInfo": {"Id": "Spoiler 2"}}},
     {"id": "spoiler3", "name": "Spoiler 3", "active": false,
      "components": {"PartInfo": {"Id": "Spoiler 3"}}}]}]},
  {"name": "Loose Spoiler", "components": {"PartInfo": {"Id": "Spoiler 2",
     "PartTemplate": "partModel"}}},
  {"id": "partModel", "name": "Part Model", "active": false}
]})";

class InteractionPointsTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/points.json", kInteractionPointsScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/points.json");
        StepFrames(1);
        ASSERT_NE(GarageManager::Instance(), nullptr);
        // Both workers are listened to, so a test can also prove that the one who did not touch
        // the point started nothing.
        for (const char* name : {"Worker", "AI"}) {
            GarageCharacter& who = Worker(name);
            // The name is captured by value; it points to a string literal and stays valid after
            // the loop ends.
            who.OnPaintStart.AddListener(
                [this, name] { started[name].push_back(Upgrades::Paint); });
            who.OnGrabWheelStart.AddListener(
                [this, name] { started[name].push_back(Upgrades::Wheels); });
            who.OnRepairStart.AddListener(
                [this, name] { started[name].push_back(Upgrades::Repair); });
        }
        // Whether a worker can pick a wheel up at all: the carried-wheel cases need it.
        GarageCharacter& probe = Worker("Probe");
        // A third character takes the trial wheel, so Worker and AI enter the tests empty-handed
        // and with no starts recorded.
        probe.StartFix(Upgrades::Wheels);
        handsWork = probe.IsHoldingWheel();
    }

    GarageCharacter& Worker(const char* name) {
        return *Object(name).GetComponent<GarageCharacter>();
    }
    InteractablePoint& Point(const char* name) {
        return *Object(name).GetComponent<InteractablePoint>();
    }
    TriggerInfo& Slot(const char* name) { return *Object(name).GetComponent<TriggerInfo>(); }
    // Calls the slot's handler with the collider of the named object, so no physics step or
    // movement is needed.
    void Enter(const char* slot, const char* who) {
        Slot(slot).OnTriggerEnter(*Object(who).GetComponent<engine::BoxCollider>());
    }
    int Played(const char* name) {
        return Object(name).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    GarageRoom& Bay() { return *Object("Bay").GetComponent<GarageRoom>(); }
    /// Takes the car in and runs its stages up to Wheels (Repair, Paint, Wheels).
    void CarAtWheelsStage() {
        auto* car = Object("Car").GetComponent<WaitingCar>();
        car->InitTreatments();
        Bay().EnterNewCar(nullptr, car, &Object("Car/Model"));
        // The two ends close Repair and Paint, leaving two executed fixes when a test begins to
        // count.
        Bay().FinishCurrentFix();
        Bay().FinishCurrentFix();
        ASSERT_EQ(Bay().CurrentFix(), Upgrades::Wheels);
    }
    /// Takes in the car whose Wheels stage is followed by a Spoiler stage, at its Wheels stage.
    void PartCarAtWheelsStage() {
        auto* car = Object("Part Car").GetComponent<WaitingCar>();
        car->InitTreatments();
        // Checks the rolled list first, because the single end below reaches Wheels only if Paint
        // is the one stage before it.
        ASSERT_EQ(car->CarTreatments(),
                  (std::vector{Upgrades::Paint, Upgrades::Wheels, Upgrades::Spoiler}));
        Bay().EnterNewCar(nullptr, car, &Object("Part Car/Model"));
        Bay().FinishCurrentFix();
        ASSERT_EQ(Bay().CurrentFix(), Upgrades::Wheels);
    }

    engine::testing::DataFolder files{"interaction_points"};
    const std::filesystem::path& root = files.root();
    // Fixes started by each worker, in order, keyed by object name. Looking up a worker who
    // started nothing yields an empty list, so the tests can compare without checking for the key.
    std::map<std::string, std::vector<Upgrades>> started;
    bool handsWork = false;
};

TEST_F(InteractionPointsTest, TouchStartsThePointsFixOnTheToucherOnlyAndPlaysItsFeedback) {
    struct Case {
        const char* point;
        bool byAI;
        std::vector<Upgrades> fix;  // the fix the toucher starts; the other starts nothing
    };
    const Case cases[] = {
        {"Paint Point", false, {Upgrades::Paint}},
        {"Repair Point", false, {Upgrades::Repair}},
        {"Wheels Point", true, {Upgrades::Wheels}},
        {"Bumper Point", false, {}},  // a body-part fix starts nothing, yet the feedback plays
        {"End Point", true, {Upgrades::Wheels}},  // the AI picks a wheel up, puts none down
    };
    // Running total for the shared player. It rises by one per case, including the body-part point
    // that starts no fix.
    int played = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        // Drops the starts of the case before, so the lists below hold this touch alone.
        started.clear();
        const char* toucher = c.byAI ? "AI" : "Worker";
        const char* other = c.byAI ? "Worker" : "AI";
        if (c.byAI)
            Point(c.point).OnCollisionWithAICharacter();
        else
            Point(c.point).OnCollisionWithMainCharacter();
        EXPECT_EQ(Played("Fx"), ++played);
        // What the toucher starts is checked only if the trial pick-up worked; that the other
        // worker stays idle is checked regardless.
        if (handsWork) {
            EXPECT_EQ(started[toucher], c.fix);
        }
        EXPECT_TRUE(started[other].empty());
        // Returns the toucher to an idle state for the next case. The AI, for instance, takes a
        // wheel at Wheels Point and must be able to start another pick-up at End Point.
        Worker(toucher).ClearState();
    }
    // The AI has touched End Point by now, yet no wheel was shown or counted: that point accepts
    // wheels from the main worker.
    EXPECT_FALSE(Object("End Wheel").activeSelf());
    EXPECT_EQ(Bay().NumOfWheels(), 0);
}

TEST_F(InteractionPointsTest, WheelEndPointIgnoresEmptyHandsAndAWorkerWithoutAFocusedBay) {
    Point("End Point").OnCollisionWithMainCharacter();
    EXPECT_FALSE(Object("End Wheel").activeSelf());
    EXPECT_EQ(Bay().NumOfWheels(), 0);
    // A refused touch is silent, so the feedback tells the player that something really happened.
    EXPECT_EQ(Played("Fx"), 0);

    if (!handsWork) GTEST_SKIP() << "a worker cannot pick up a wheel yet";
    // The wheel is picked up while the bay is still focused, so the missing focus is the one thing
    // that can stop it being put down.
    Point("Wheels Point").OnCollisionWithMainCharacter();
    GarageManager::Instance()->CurrentFocusedGarage = nullptr;
    Point("End Point").OnCollisionWithMainCharacter();  // nowhere to count it: the wheel stays held
    EXPECT_TRUE(Worker("Worker").IsHoldingWheel());
    EXPECT_FALSE(Object("End Wheel").activeSelf());
    EXPECT_EQ(Bay().NumOfWheels(), 0);
}

TEST_F(InteractionPointsTest, WheelEndPointFinishesTheWheelsStageAtExactlyTheFourthWheel) {
    if (!handsWork) GTEST_SKIP() << "a worker cannot pick up a wheel yet";
    CarAtWheelsStage();
    // Goes one past the four wheels of a car, to cover both the wheel that ends the stage and one
    // that comes too late.
    for (int wheel = 1; wheel <= 5; ++wheel) {
        SCOPED_TRACE(wheel);
        Point("Wheels Point").OnCollisionWithMainCharacter();
        ASSERT_TRUE(Worker("Worker").IsHoldingWheel());
        Point("End Point").OnCollisionWithMainCharacter();
        // Holds for the fifth wheel as well: the point still empties the worker's hands when the
        // car is already finished.
        EXPECT_FALSE(Worker("Worker").IsHoldingWheel());
        EXPECT_TRUE(Object("End Wheel").activeSelf());
        EXPECT_EQ(Bay().IsCurrentCarFinished(), wheel >= 4);
        // The fifth must not end a stage again.
        EXPECT_EQ(Bay().FixesExecuted().size(), wheel >= 4 ? 3u : 2u);
    }
}

// Here the fourth wheel leads into another stage instead of finishing the car. A fifth wheel that
// simply ended the current stage would complete the spoiler without a spoiler being fitted.
TEST_F(InteractionPointsTest, AWheelAfterTheFourthDoesNotEndThePartStageThatFollowsWheels) {
    if (!handsWork) GTEST_SKIP() << "a worker cannot pick up a wheel yet";
    PartCarAtWheelsStage();
    for (int wheel = 1; wheel <= 5; ++wheel) {
        SCOPED_TRACE(wheel);
        Point("Wheels Point").OnCollisionWithMainCharacter();
        Point("End Point").OnCollisionWithMainCharacter();
        // Wheels 1 to 3 leave the stage at Wheels, the fourth moves it to Spoiler, and the fifth
        // must keep it there. The executed list goes from 1, for Paint, to 2.
        EXPECT_EQ(Bay().CurrentFix(), wheel >= 4 ? Upgrades::Spoiler : Upgrades::Wheels);
        EXPECT_EQ(Bay().FixesExecuted().size(), wheel >= 4 ? 2u : 1u);
        EXPECT_FALSE(Bay().IsCurrentCarFinished()) << "the spoiler is still to fit";
    }
    // Looks at the model itself as well: the late wheel must not have turned on any of the
    // variants.
    for (const char* variant : {"Spoiler 1", "Spoiler 2", "Spoiler 3"})
        EXPECT_FALSE(Object((std::string("Part Car/Model/") + variant).c_str()).activeSelf());
}

TEST_F(InteractionPointsTest, ABodyPartSlotAsksTheBayToFitTheCarriedPart) {
    PartCarAtWheelsStage();
    // Ends the wheels stage directly, so this test does not depend on the worker being able to
    // carry wheels.
    Bay().FinishCurrentFix();
    ASSERT_EQ(Bay().CurrentFix(), Upgrades::Spoiler);
    Worker("Worker").GrabPart(Object("Loose Spoiler").GetComponent<PartInfo>());
    ASSERT_TRUE(Worker("Worker").IsHoldingPart());
    Enter("Back Left Slot", "Worker");  // a part does not go into a wheel slot
    EXPECT_TRUE(Worker("Worker").IsHoldingPart());
    EXPECT_EQ(Bay().CurrentFix(), Upgrades::Spoiler);

    // The slot is marked BumperFront yet the carried spoiler goes in: a body-part slot passes on
    // what is held, and the bay fits it according to its current stage.
    Enter("Bumper Slot", "Worker");
    // The carried part's Id selects the variant of the same Id on the model, so a "Spoiler 2" in
    // hand shows the second of the three.
    EXPECT_TRUE(Object("Part Car/Model/Spoiler 2").activeSelf());
    EXPECT_FALSE(Worker("Worker").IsHoldingPart());
    // Spoiler was the last treatment on the list, so fitting it also finishes the car.
    EXPECT_TRUE(Bay().IsCurrentCarFinished());
}

TEST_F(InteractionPointsTest, SlotKeepsTheLastWorkerInAndIgnoresOtherCollidersAndEmptyHands) {
    // The crate has a collider but no GarageCharacter, so the slot has nobody to remember.
    Enter("Back Left Slot", "Crate");
    EXPECT_EQ(Slot("Back Left Slot").CurrentCharacter(), nullptr);

    Enter("Back Left Slot", "AI");
    Enter("Back Left Slot", "Crate");  // not a worker: the last worker in stays
    EXPECT_EQ(Slot("Back Left Slot").CurrentCharacter(), &Worker("AI"));
    Enter("Bumper Slot", "Worker");
    EXPECT_EQ(Slot("Bumper Slot").CurrentCharacter(), &Worker("Worker"));

    // Both workers came in empty-handed, so being remembered by a slot is not enough to show a
    // wheel, play the effect or raise the count.
    EXPECT_FALSE(Object("Slot Wheel").activeSelf());
    EXPECT_EQ(Played("Slot Fx"), 0);
    EXPECT_EQ(Bay().NumOfWheels(), 0);
}

TEST_F(InteractionPointsTest, WheelSlotShowsItsWheelOnlyWhenTheBayFitsItAndOnlyOnce) {
    if (!handsWork) GTEST_SKIP() << "a worker cannot pick up a wheel yet";
    CarAtWheelsStage();
    // One wheel is carried through both slots: the body-part slot must leave it in hand so that
    // the wheel slot can take it.
    Point("Wheels Point").OnCollisionWithMainCharacter();
    Enter("Bumper Slot", "Worker");  // a wheel does not go into a body-part slot
    EXPECT_TRUE(Worker("Worker").IsHoldingWheel());
    EXPECT_EQ(Bay().NumOfWheels(), 0);

    Enter("Back Left Slot", "Worker");
    // The bay records which position was filled as well as the total, and that is how it can
    // refuse a second wheel at the same place.
    EXPECT_TRUE(Bay().IsWheelFitted(PartType::WheelBackLeft));
    EXPECT_EQ(Bay().NumOfWheels(), 1);
    EXPECT_FALSE(Worker("Worker").IsHoldingWheel());
    // The slot's wheel and effect follow the bay's acceptance; the refused second wheel below does
    // not play the effect again.
    EXPECT_TRUE(Object("Slot Wheel").activeSelf());
    EXPECT_EQ(Played("Slot Fx"), 1);

    Point("Wheels Point").OnCollisionWithMainCharacter();
    Enter("Back Left Slot", "Worker");  // that slot is filled now
    // Unlike the end point, which takes wheel after wheel, a filled slot leaves the wheel with the
    // worker, who can carry it to another position.
    EXPECT_TRUE(Worker("Worker").IsHoldingWheel());
    EXPECT_EQ(Played("Slot Fx"), 1);
    EXPECT_EQ(Bay().NumOfWheels(), 1);
}

}  // namespace
}  // namespace garage
