// Waiting cars on a small scene file: the treatment roll, control passed to the car and back,
// the placement in the bay last touched, the return to the owner once, and the wheel-slot
// markers.

#include "game/business/waiting_car.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/character/character.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/business/wheel_target.h"
#include "game/game_types.h"
#include "game/garage/garage_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// The distances are picked for the tests: the car at x = 10 stands 20 units from its owner at x =
// 30, against a return distance of 3. Each bay's Door is a child of the object with the
// GarageRoom, while Loose Trigger has no parent and Gate has a parent without a room, so both
// kinds of foreign trigger can be tried. The markers are listed front right, front left, back
// right, back left.
constexpr const char* kWaitingCarScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {"mainCharacter": "worker", "camera": "camera"}}},
  {"id": "camera", "name": "Camera", "components": {"FollowCamera": {"target": "worker"}}},
  {"id": "worker", "name": "Worker", "transform": {"position": [0, 0, 0]},
   "components": {"Character": {"model": "workerModel"}, "CharacterMovement": {},
                  "GarageCharacter": {}},
   "children": [{"id": "workerModel", "name": "Model"}]},
  {"id": "car", "name": "Car", "transform": {"position": [10, 0, 0]},
   "components": {
     "Character": {"model": "carModel", "walks": false},
     "WaitingCar": {"carObject": "carModel", "CarDeal": "deal", "carInf": "carModel",
       "pointCarEnter": "enter", "distanceToReturnToOwner": 3,
       "wheelTargets": ["wfr", "wfl", "wbr", "wbl"],
       "feedbackOnPlayerEnter": "enterFx", "feedbackOnPlayerExit": "exitFx",
       "feedbackOnFinishCar": "finishFx", "feedbackOnReturn": "returnFx",
       "feedbackOnPlaceInGarage": "placeFx"}},
   "children": [
     {"id": "carModel", "name": "Model", "components": {"CarInfo": {"body": "body", "bodyDeformed": "dented"}},
      "children": [{"id": "body", "name": "Body", "components": {"MeshRenderer": {}}},
                   {"id": "dented", "name": "Dented", "active": false}]},
     {"id": "wfr", "name": "FR", "components": {"WheelTarget": {"parentTarget": "wfr", "targetPlayer": "wfrP", "targetAi": "wfrA"}},
      "children": [{"id": "wfrP", "name": "Player", "active": false}, {"id": "wfrA", "name": "AI", "active": false}]},
     {"id": "wfl", "name": "FL", "components": {"WheelTarget": {"parentTarget": "wfl", "targetPlayer": "wflP", "targetAi": "wflA"}},
      "children": [{"id": "wflP", "name": "Player", "active": false}, {"id": "wflA", "name": "AI", "active": false}]},
     {"id": "wbr", "name": "BR", "components": {"WheelTarget": {"parentTarget": "wbr", "targetPlayer": "wbrP", "targetAi": "wbrA"}},
      "children": [{"id": "wbrP", "name": "Player", "active": false}, {"id": "wbrA", "name": "AI", "active": false}]},
     {"id": "wbl", "name": "BL", "components": {"WheelTarget": {"parentTarget": "wbl", "targetPlayer": "wblP", "targetAi": "wblA"}},
      "children": [{"id": "wblP", "name": "Player", "active": false}, {"id": "wblA", "name": "AI", "active": false}]}]},
  {"id": "enterFx", "name": "Enter Fx", "components": {"FeedbackPlayer": {}}},
  {"id": "exitFx", "name": "Exit Fx", "components": {"FeedbackPlayer": {}}},
  {"id": "finishFx", "name": "Finish Fx", "components": {"FeedbackPlayer": {}}},
  {"id": "returnFx", "name": "Return Fx", "components": {"FeedbackPlayer": {}}},
  {"id": "placeFx", "name": "Place Fx", "components": {"FeedbackPlayer": {}}},
  {"id": "enter", "name": "Enter", "transform": {"position": [5, 0, 5]}},
  {"id": "deal", "name": "Deal", "components": {"CarDeal": {"CarOwner": "owner", "Car": "car"}}},
  {"id": "owner", "name": "Owner", "transform": {"position": [30, 0, 0]},
   "components": {"CarOwner": {"CarDeal": "deal", "feedbackOnCarReturned": "ownerFx"}}},
  {"id": "ownerFx", "name": "Owner Fx", "components": {"FeedbackPlayer": {}}},
  {"name": "Bay", "components": {"GarageRoom": {"parentCar": "anchor"}},
   "children": [{"id": "anchor", "name": "Anchor", "transform": {"position": [50, 0, 0]}},
                {"name": "Door", "components": {"BoxCollider": {"isTrigger": true}}}]},
  {"name": "Bay 2", "components": {"GarageRoom": {"parentCar": "anchor2"}},
   "children": [{"id": "anchor2", "name": "Anchor", "transform": {"position": [-50, 0, 0]}},
                {"name": "Door", "components": {"BoxCollider": {"isTrigger": true}}}]},
  {"name": "Loose Trigger", "components": {"BoxCollider": {"isTrigger": true}}},
  {"name": "Fence", "children": [{"name": "Gate", "components": {"BoxCollider": {"isTrigger": true}}}]}
]})";

// The tests call the car's steps in the order a deal takes them: approved, touching a bay's door,
// placed, finished, returned. They read the outcome from feedback counts, from who has control,
// and from where the worker and the car stand.
class WaitingCarTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        engine::random::Seed(11);
        files.Write("scenes/car.json", kWaitingCarScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/car.json");
        manager = GarageManager::Instance();
        ASSERT_NE(manager, nullptr);
        // Looked up once and kept, because placing the car hangs it under a bay's anchor and the
        // path "Car" then no longer leads to it.
        carObject = engine::FindObjectByPath(scene, "Car");
        ASSERT_NE(carObject, nullptr);
        car = carObject->GetComponent<WaitingCar>();
        ASSERT_NE(car, nullptr);
        StepPhysics(1);
    }

    /// By path, or the car itself, wherever it has been moved.
    engine::GameObject& Object(const std::string& path) {
        // Paths below the car, such as "Car/Model/Body", still go through the search, so they work
        // only until the car is placed in a bay.
        if (path == "Car") return *carObject;
        engine::GameObject* found = engine::FindObjectByPath(scene, path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    int Played(const char* path) {
        return Object(path).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    // Hands the trigger to the car directly, so a test can touch doors in a chosen order without
    // driving there.
    void Touch(const char* triggerPath) {
        car->OnTriggerEnter(*Object(triggerPath).GetComponent<engine::Collider>());
    }
    engine::Character* CarCharacter() { return Object("Car").GetComponent<engine::Character>(); }
    engine::Character* Worker() { return Object("Worker").GetComponent<engine::Character>(); }
    glm::vec3 Where(const char* path) { return Object(path).transform().position(); }

    engine::testing::DataFolder files{"car"};
    const std::filesystem::path& root = files.root();
    GarageManager* manager = nullptr;
    engine::GameObject* carObject = nullptr;
    WaitingCar* car = nullptr;
};

// The three possible lists are Repair and Paint; Repair, Paint and Wheels; Paint and Wheels. Paint
// is in each of them, and a car without Repair gets Wheels for certain, so there are at least two
// treatments.
TEST_F(WaitingCarTest, TreatmentRollsFollowTheChances) {
    using enum Upgrades;
    struct Case {
        float chanceRepair, chanceWheels;
        std::vector<Upgrades> expected;
    };
    // Chances of 1 or below 0 make an outcome certain, so a single wrong list in the 50 rolls
    // fails the case. Rolling again must replace the old list and not add to it.
    const Case cases[] = {
        {1.0f, 0.0f, {Repair, Paint}},
        {1.0f, 1.0f, {Repair, Paint, Wheels}},
        {-0.5f, 0.0f, {Paint, Wheels}},  // no Repair: Wheels whatever its chance
        {-0.5f, -1.0f, {Paint, Wheels}},
    };
    for (const Case& c : cases) {
        car->chanceRepair = c.chanceRepair;
        car->chanceWheels = c.chanceWheels;
        for (int roll = 0; roll < 50; ++roll) {
            car->InitTreatments();
            ASSERT_EQ(car->CarTreatments(), c.expected)
                << "chanceRepair " << c.chanceRepair << ", chanceWheels " << c.chanceWheels;
        }
    }

    // With even chances all three rolls turn up, Repair about half the time and Wheels (1 -
    // 0.5 x 0.5) three quarters of it.
    car->chanceRepair = 0.5f;
    car->chanceWheels = 0.5f;
    // Holds whole lists, so its size is the number of different outcomes seen.
    std::set<std::vector<Upgrades>> seen;
    int repairs = 0, wheels = 0;
    const int rolls = 4000;
    for (int roll = 0; roll < rolls; ++roll) {
        car->InitTreatments();
        const auto& t = car->CarTreatments();
        seen.insert(t);
        // The ends of the list are enough to look at, because Repair stands first and Wheels last
        // whenever they are present.
        repairs += t.front() == Repair;
        wheels += t.back() == Wheels;
    }
    EXPECT_EQ(seen.size(), 3u);
    // Over 4000 rolls a share of one half has a standard deviation of about 0.008, so the margin
    // of 0.05 is some six times that and chance alone will hardly break it.
    EXPECT_NEAR(repairs / double(rolls), 0.5, 0.05);
    EXPECT_NEAR(wheels / double(rolls), 0.75, 0.05);
}

TEST_F(WaitingCarTest, OnlyACarNeedingRepairShowsItsDentedBody) {
    auto* cleanRenderer = Object("Car/Model/Body").GetComponent<engine::MeshRenderer>();
    // A chance below 0 rules Repair out. The roll without Repair comes first, so the dents seen
    // later are the work of the second call.
    car->chanceRepair = -1.0f;
    car->InitTreatments();
    EXPECT_FALSE(Object("Car/Model/Dented").activeSelf());
    EXPECT_TRUE(cleanRenderer->enabled());

    car->chanceRepair = 1.0f;
    car->InitTreatments();
    EXPECT_TRUE(Object("Car/Model/Dented").activeSelf());
    EXPECT_FALSE(cleanRenderer->enabled()) << "the clean body is not drawn over the dents";
    EXPECT_TRUE(Object("Car/Model/Body").activeSelf()) << "only its renderer is off";
}

TEST_F(WaitingCarTest, ApprovalHandsControlToTheCar) {
    car->OnCarApproved();
    EXPECT_TRUE(car->IsApproved());
    EXPECT_EQ(manager->currentCharacter(), CarCharacter());
    // The worker's model child is what gets switched off; the worker's own object is not what is
    // checked here.
    EXPECT_FALSE(Object("Worker/Model").activeSelf()) << "the worker who got in is hidden";
    EXPECT_TRUE(Worker()->frozen());
    EXPECT_FALSE(CarCharacter()->frozen());
    EXPECT_EQ(Played("Enter Fx"), 1);
    EXPECT_EQ(Played("Exit Fx"), 0);
}

// One path to CarPlacedInGarage: approval if asked for, the touches in order, then finishing if
// asked for. The flag placed stands for all the effects together, since a refused placement must
// leave none of them behind.
struct PlacementCase {
    const char* name;
    bool approve;
    std::vector<const char*> touched;
    bool finish;
    bool placed;
};

// The base fixture is not a parameterised one, so the parameter comes in through
// WithParamInterface beside it.
class WaitingCarPlacementTest : public WaitingCarTest,
                                public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(WaitingCarPlacementTest, IsTakenOnlyWhenApprovedUnfinishedAndInABay) {
    const PlacementCase& c = GetParam();
    if (c.approve) car->OnCarApproved();
    for (const char* trigger : c.touched) Touch(trigger);
    if (c.finish) car->OnCarFinished();
    // Counted after the preparation, so that only the exit caused by the placement itself is
    // compared.
    const int exits = Played("Exit Fx");
    // Away from both the worker's start and pointCarEnter, so that being moved, or left alone, can
    // be told from the position.
    Object("Worker").transform().SetPosition({-7, 0, -7});

    car->CarPlacedInGarage();
    EXPECT_EQ(car->IsInGarage(), c.placed);
    EXPECT_EQ(Played("Place Fx"), c.placed ? 1 : 0);
    EXPECT_EQ(Object("Car").transform().parent() == &Object("Bay/Anchor").transform(), c.placed);
    EXPECT_EQ(Played("Exit Fx") - exits, c.placed ? 1 : 0);
    if (c.placed) {
        EXPECT_EQ(Where("Worker"), glm::vec3(5, 0, 5)) << "steps out at pointCarEnter";
        EXPECT_EQ(manager->currentCharacter(), Worker());
        // The car becomes a child of an anchor at x = 50 and yet stays at x = 10, so its local x
        // has to become -40. Keeping the local position instead would make it jump across the
        // scene.
        EXPECT_EQ(Where("Car"), glm::vec3(10, 0, 0)) << "keeps its place in the world";
    } else {
        EXPECT_EQ(Where("Worker"), glm::vec3(-7, 0, -7));
    }
}

// The first case meets every condition. The others each miss one: the approval, a touch, a trigger
// that belongs to a bay, or being unfinished. The names become part of the test names, so they
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingCarPlacementTest,
    ::testing::Values(
        PlacementCase{"InABay", true, {"Bay/Door"}, false, true},
        PlacementCase{"NotApproved", false, {"Bay/Door"}, false, false},
        PlacementCase{"NoBayTouched", true, {}, false, false},
        PlacementCase{
            "OnlyTriggersWithoutABay", true, {"Loose Trigger", "Fence/Gate"}, false, false},
        PlacementCase{"Finished", true, {"Bay/Door"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A bay touched later replaces the earlier one, while a trigger that leads to no bay leaves the
// remembered one as it is.
TEST_F(WaitingCarTest, GoesToTheLastBayTouched) {
    car->OnCarApproved();
    Touch("Bay/Door");
    Touch("Bay 2/Door");
    Touch("Loose Trigger");  // no parent
    Touch("Fence/Gate");     // a parent without a bay
    car->CarPlacedInGarage();
    EXPECT_EQ(Object("Car").transform().parent(), &Object("Bay 2/Anchor").transform());
}

TEST_F(WaitingCarTest, ASecondPlacementDoesNothing) {
    car->OnCarApproved();
    Touch("Bay/Door");
    car->CarPlacedInGarage();
    // The worker walks off; the scene reports the car on the stage again.
    Object("Worker").transform().SetPosition({-7, 0, -7});
    // Offers the second placement a different bay, so wrongly accepting it would show in the
    // parent as well as in the feedback counts.
    Touch("Bay 2/Door");
    car->CarPlacedInGarage();
    EXPECT_EQ(Where("Worker"), glm::vec3(-7, 0, -7)) << "not teleported back to the car";
    EXPECT_EQ(Played("Place Fx"), 1);
    EXPECT_EQ(Played("Exit Fx"), 1);
    EXPECT_EQ(Object("Car").transform().parent(), &Object("Bay/Anchor").transform());
}

// Two things are needed for the return, a finished car and an owner within distance. The test
// first gives the distance without the finish, then the finish without the distance, then both.
TEST_F(WaitingCarTest, FinishedCarIsReturnedOnceWithinTheReturnDistance) {
    // Standing by its owner does nothing while waiting in the lot or in the garage.
    Object("Car").transform().SetPosition(Where("Owner"));
    StepPhysics(3);
    car->OnCarApproved();
    Touch("Bay/Door");
    car->CarPlacedInGarage();
    // Setting the world position again is needed because the car is now under the anchor; it
    // stands at distance 0 and still must not be returned.
    Object("Car").transform().SetPosition(Where("Owner"));
    StepPhysics(3);
    EXPECT_FALSE(car->IsReturnedToOwner());

    Object("Car").transform().SetPosition({10, 0, 0});
    car->OnCarFinished();
    EXPECT_TRUE(car->IsFinished());
    EXPECT_EQ(manager->currentCharacter(), CarCharacter()) << "driven back by the player";
    EXPECT_EQ(Played("Finish Fx"), 1);
    StepPhysics(5);
    EXPECT_FALSE(car->IsReturnedToOwner()) << "20 units from its owner";

    Object("Car").transform().SetPosition({27, 0, 0});  // exactly distanceToReturnToOwner
    Object("Worker").transform().SetPosition({-7, 0, -7});
    const int exits = Played("Exit Fx");
    // The car is at 27 and its owner at 30, exactly 3 apart, so the limit itself counts as near
    // enough. No call is made here: the car notices the distance while the scene steps.
    StepPhysics(1);
    EXPECT_TRUE(car->IsReturnedToOwner());
    EXPECT_EQ(Where("Worker"), glm::vec3(5, 0, 5)) << "the worker reappears at pointCarEnter";
    EXPECT_EQ(manager->currentCharacter(), Worker());
    EXPECT_EQ(Played("Exit Fx"), exits + 1);
    // The return passes from the car to its owner and on to the deal, which ends up in the
    // manager's count of deals done.
    EXPECT_EQ(Played("Owner Fx"), 1) << "the owner receives it";
    EXPECT_EQ(Played("Return Fx"), 1);
    EXPECT_EQ(manager->numOfDealsDone, 1) << "the deal is finished";

    Object("Worker").transform().SetPosition({-7, 0, -7});
    // The car still stands within the distance during these steps, so both the repeated check and
    // the direct call below have to find it already returned.
    StepPhysics(5);
    car->ReturnToOwner();  // the scene calling it again
    EXPECT_EQ(Played("Exit Fx"), exits + 1) << "returned exactly once";
    EXPECT_EQ(Played("Return Fx"), 1);
    EXPECT_EQ(manager->numOfDealsDone, 1) << "counted and paid once";
    // Height is left out of the comparison, since the scene has no floor to hold the worker up
    // during the steps.
    EXPECT_EQ(Where("Worker").x, -7.0f) << "not put back at pointCarEnter";
    EXPECT_EQ(Where("Worker").z, -7.0f);
}

TEST_F(WaitingCarTest, ACarWithoutAnOwnerIsNeverReturned) {
    // The owner can be lacking in two ways: here the deal is there but names nobody, and further
    // down the deal itself is gone.
    Object("Deal").GetComponent<CarDeal>()->CarOwner = nullptr;
    car->OnCarFinished();
    Object("Car").transform().SetPosition(Where("Owner"));
    StepPhysics(3);
    EXPECT_FALSE(car->IsReturnedToOwner());

    scene.Destroy(&Object("Deal"));
    // Destroy only marks the object; the flush removes it, so the following steps run with the
    // car's reference to the deal no longer leading anywhere.
    scene.FlushDestroyed();
    StepPhysics(3);
    EXPECT_FALSE(car->IsReturnedToOwner());
}

TEST_F(WaitingCarTest, WheelMarkersShowForWhoeverGrabbedAWheel) {
    const char* slots[] = {"FR", "FL", "BR", "BL"};
    // Collects the slots whose marker of one kind is active. Comparing the whole set also catches
    // a marker that should have stayed hidden.
    auto shown = [&](const char* part) {
        std::set<std::string> result;
        for (const char* slot : slots)
            if (Object(std::string("Car/") + slot + "/" + part).activeSelf()) result.insert(slot);
        return result;
    };
    using S = std::set<std::string>;

    // The player grabs a wheel with the front-left and back-left slots still empty.
    car->ShowWheelTargets(PartType::WheelFrontLeft, true);
    car->ShowWheelTargets(PartType::WheelBackLeft, true);
    EXPECT_EQ(shown("Player"), (S{"FL", "BL"}));
    EXPECT_EQ(shown("AI"), S{});

    // The second argument picks the marker's Player or AI child, and the two kinds are shown and
    // hidden apart from each other.
    car->ShowWheelTargets(PartType::WheelBackRight, false);
    car->ShowWheelTargets(PartType::Spoiler, false);  // no wheel: the front-right slot
    EXPECT_EQ(shown("AI"), (S{"BR", "FR"}));

    // Fitting a wheel hides every marker of the fitter's kind, empty slots included.
    car->HideAllWheelTargets(true);
    EXPECT_EQ(shown("Player"), S{});
    EXPECT_EQ(shown("AI"), (S{"BR", "FR"}));
    car->HideAllWheelTargets(false);
    EXPECT_EQ(shown("AI"), S{});

    // In this scene a marker's parentTarget is the marker's own object, so fitting the wheel
    // switches off the slot along with both of its children.
    Object("Car/BL").GetComponent<WheelTarget>()->PlaceWheel();
    EXPECT_FALSE(Object("Car/BL").activeSelf()) << "the whole marker";
}

TEST_F(WaitingCarTest, MissingWheelMarkersAreSkipped) {
    // Leaves an empty entry for the front right and the real marker for the front left; the two
    // back slots lie beyond the end. Showing and hiding must pass over both gaps and still reach
    // the marker that is left.
    car->wheelTargets.resize(2);
    car->wheelTargets[0] = nullptr;
    car->ShowWheelTargets(PartType::WheelBackLeft, true);  // past the list
    car->ShowWheelTargets(PartType::WheelFrontRight, true);
    car->HideAllWheelTargets(true);
    car->ShowWheelTargets(PartType::WheelFrontLeft, true);
    EXPECT_TRUE(Object("Car/FL/Player").activeSelf());
    EXPECT_FALSE(Object("Car/BL/Player").activeSelf());
    EXPECT_FALSE(Object("Car/FR/Player").activeSelf());
}

// The car driven through two bays' doorways by the physics world, then onto a stage.
constexpr const char* kDriveScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {"mainCharacter": "worker"}}},
  {"id": "worker", "name": "Worker", "components": {"Character": {}, "GarageCharacter": {}}},
  {"name": "Car", "components": {
     "Rigidbody": {"useGravity": false}, "BoxCollider": {"size": [1, 1, 1]},
     "Character": {"walks": false}, "WaitingCar": {}}},
  {"name": "Bay", "components": {"GarageRoom": {"parentCar": "anchor"}},
   "children": [{"id": "anchor", "name": "Anchor"},
                {"name": "Door", "transform": {"position": [4, 0, 0]},
                 "components": {"BoxCollider": {"isTrigger": true, "size": [1, 4, 4]}}}]},
  {"name": "Bay 2", "components": {"GarageRoom": {"parentCar": "anchor2"}},
   "children": [{"id": "anchor2", "name": "Anchor"},
                {"name": "Door", "transform": {"position": [8, 0, 0]},
                 "components": {"BoxCollider": {"isTrigger": true, "size": [1, 4, 4]}}}]}
]})";

// Starts from the bare scene fixture, since this test loads a smaller scene in which the car has a
// rigid body and physics reports the doors.
class WaitingCarDriveTest : public engine::testing::SceneFixture {};

TEST_F(WaitingCarDriveTest, TheLastDoorwayDrivenThroughPicksTheBay) {
    RegisterGameTypes();
    engine::testing::DataFolder files("car_drive");
    const std::filesystem::path& root = files.root();
    files.Write("scenes/drive.json", kDriveScene);
    engine::SceneLoader(scene, root).LoadScene("scenes/drive.json");
    engine::GameObject* carObject = engine::FindObjectByPath(scene, "Car");
    ASSERT_NE(carObject, nullptr);
    WaitingCar* car = carObject->GetComponent<WaitingCar>();
    StepPhysics(1);
    // Approved before the drive, because a car that is not approved would be refused at the end
    // whatever it touched.
    car->OnCarApproved();
    carObject->GetComponent<engine::Rigidbody>()->SetVelocity({5, 0, 0});
    StepPhysics(100);  // 10 units: through both doorways
    carObject->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 0});
    // The second door spans 7.5 to 8.5 and the car reaches 0.5 to each side, so beyond x = 9 it
    // has left both doorways. The bay is therefore remembered after the contact ends.
    ASSERT_GT(carObject->transform().position().x, 9.0f);
    car->CarPlacedInGarage();
    EXPECT_TRUE(car->IsInGarage());
    EXPECT_EQ(carObject->transform().parent(),
              &engine::FindObjectByPath(scene, "Bay 2/Anchor")->transform());
}

}  // namespace
}  // namespace garage
