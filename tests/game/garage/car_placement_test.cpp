// The bay's stage hands an approved car to the bay only once it is parked on it: not while it
// rolls through, not before approval, not twice, and not a car that has left the stage.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/business/waiting_car.h"
#include "game/game_types.h"
#include "game/garage/car_placement_trigger.h"
#include "game/garage/garage_room.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// The tests drive the car over a stage 5 long with a body 4 long, both centred at z = 0, so it can
// roll 0.6 m forward and still overlap. Gravity is off because nothing in the scene would hold the
// car up. To be taken in, it must stay within speed 1 for 0.5 s.
constexpr const char* kCarPlacementScene = R"({"objects": [
  {"name": "Bay", "components": {"GarageRoom": {"parentCar": "anchor"}},
   "children": [
     {"id": "anchor", "name": "Anchor"},
     {"name": "Stage", "components": {
        "CarPlacementTrigger": {"maxSpeed": 1, "holdSeconds": 0.5},
        "BoxCollider": {"size": [4, 2, 5], "isTrigger": true}}}]},
  {"name": "Car", "transform": {"position": [0, 0, 0]},
   "components": {"WaitingCar": {"chanceRepair": -1},
                  "Rigidbody": {"useGravity": false, "mass": 1000}},
   "children": [{"name": "Body", "components": {"BoxCollider": {"size": [1.8, 1, 4]}}}]}
]})";

class CarPlacementTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/stage.json", kCarPlacementScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/stage.json");
        car = engine::FindObjectByPath(scene, "Car")->GetComponent<WaitingCar>();
        body = engine::FindObjectByPath(scene, "Car")->GetComponent<engine::Rigidbody>();
        stage = engine::FindObjectByPath(scene, "Bay/Stage")->GetComponent<CarPlacementTrigger>();
        car->InitTreatments();
    }
    // Steps physics `steps` times, holding the car at `speed` along z.
    void Roll(int steps, float speed) {
        for (int i = 0; i < steps; ++i) {
            body->SetVelocity({0.0f, 0.0f, speed});
            StepPhysics();
        }
    }

    engine::testing::DataFolder files{"car_placement"};
    const std::filesystem::path& root = files.root();
    // The scene owns these three; they are null until SetUp has loaded it.
    WaitingCar* car = nullptr;
    engine::Rigidbody* body = nullptr;
    CarPlacementTrigger* stage = nullptr;
};

TEST_F(CarPlacementTest, AnApprovedCarParkedOnTheStageIsTakenInOnce) {
    // 0.8 s at rest is longer than the hold time, so only the missing approval keeps the car out.
    Roll(40, 0.0f);
    EXPECT_FALSE(car->IsInGarage()) << "not approved yet";
    car->OnCarApproved();
    Roll(10, 3.0f);  // rolling across: 0.6 m, still on the stage
    EXPECT_FALSE(car->IsInGarage());
    Roll(20, 0.2f);  // 0.4 s parked
    EXPECT_FALSE(car->IsInGarage());
    // Brings the parked time to 26 steps, 0.52 s, just past the 0.5 s hold. Neither the wait
    // before approval nor the roll at speed 3 has counted towards it.
    Roll(6, 0.2f);
    EXPECT_TRUE(car->IsInGarage());
    // The anchor is the room's parentCar.
    EXPECT_EQ(car->transform().parent()->gameObject().name(), "Anchor");
}

TEST_F(CarPlacementTest, ACarThatLeftTheStageIsNotTakenIn) {
    car->OnCarApproved();
    // 0.1 s of parking starts the hold without completing it; the car is then moved 20 m sideways,
    // and 1.2 s at rest there must not finish it.
    Roll(5, 0.0f);
    car->transform().SetPosition({20.0f, 0.0f, 0.0f});
    Roll(60, 0.0f);
    EXPECT_FALSE(car->IsInGarage());
}

TEST_F(CarPlacementTest, HostileSettingsStillPlaceAStoppedCarAndNeverAMovingOne) {
    // NaN makes every ordered comparison false, so a check written the wrong way round would let a
    // moving car in or keep a stopped one out.
    for (const float value : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        stage->maxSpeed = value;
        stage->holdSeconds = value;
        car->OnCarApproved();
        Roll(10, 2.0f);
        EXPECT_FALSE(car->IsInGarage());
    }
    // The NaN settings from the last round are still in place, and three stopped steps, 0.06 s,
    // must be enough with them.
    Roll(3, 0.0f);
    EXPECT_TRUE(car->IsInGarage());
}

}  // namespace
}  // namespace garage
