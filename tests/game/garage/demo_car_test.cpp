// Getting into the yard's demo car with E and out again: only beside the car; in it, the keys
// drive the car and the camera follows it; out, the car brakes to a stop and the worker walks
// again from beside the driver's door.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/assets/asset_library.h"
#include "engine/camera/follow_camera.h"
#include "engine/character/character.h"
#include "engine/character/character_movement.h"
#include "engine/character/vehicle_driving.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/vehicle.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/game_types.h"
#include "game/garage/yard_controls.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

class DemoCarTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        loader.LoadScene("scenes/yard.json");
        scene.FlushDestroyed();
        worker = engine::FindObjectByPath(scene, "Worker");
        car = engine::FindObjectByPath(scene, "Car");
        controls = engine::FindObjectByPath(scene, "Demo Controls")->GetComponent<YardControls>();
        follow =
            engine::FindObjectByPath(scene, "Main Camera")->GetComponent<engine::FollowCamera>();
        ASSERT_TRUE(worker && car && controls && follow);
        StepFrames(30);
    }

    void Tap(engine::Key key) {
        engine::Input::Of(scene).Press(key);
        StepFrames(1);
        engine::Input::Of(scene).Release(key);
    }
    void Hold(engine::Key key, int frames) {
        engine::Input::Of(scene).Press(key);
        StepFrames(frames);
        engine::Input::Of(scene).Release(key);
    }
    float CarSpeed() const { return car->GetComponent<engine::Vehicle>()->forwardSpeed(); }

    engine::AssetLibrary assets{GARAGE_SOURCE_DIR};
    engine::SceneLoader loader{scene, GARAGE_SOURCE_DIR, &assets};
    engine::GameObject* worker = nullptr;
    engine::GameObject* car = nullptr;
    YardControls* controls = nullptr;
    engine::FollowCamera* follow = nullptr;
};

TEST_F(DemoCarTest, EFarFromTheCarDoesNothingAndTheParkedCarIgnoresTheKeys) {
    const glm::vec3 carAt = car->transform().position();
    Tap(engine::Key::E);
    EXPECT_FALSE(controls->driving());
    // The worker holds control from the start: the parked car must not move with the keys.
    Hold(engine::Key::W, 60);
    EXPECT_LT(glm::length(car->transform().position() - carAt), 0.02f);
    EXPECT_GT(glm::length(worker->transform().position() - glm::vec3(3.0f, 0.0f, -2.0f)), 1.0f);
}

TEST_F(DemoCarTest, EBesideTheCarDrivesItAndEAgainPutsTheWorkerBesideTheDoor) {
    worker->transform().SetPosition(car->transform().position() + glm::vec3(2.2f, 0.0f, 0.0f));
    StepFrames(5);
    Tap(engine::Key::E);
    ASSERT_TRUE(controls->driving());
    EXPECT_FALSE(engine::FindObjectByPath(scene, "Worker/Worker Model")->activeSelf());
    EXPECT_TRUE(worker->GetComponent<engine::CapsuleCollider>()->isAside());
    EXPECT_EQ(engine::MoveInput::Of(scene).holder(), car);
    EXPECT_EQ(follow->target.get(), car);
    EXPECT_TRUE(worker->GetComponent<engine::Character>()->frozen());
    EXPECT_FALSE(worker->GetComponent<engine::CharacterMovement>()->permitted);

    Hold(engine::Key::W, 60);
    EXPECT_GT(CarSpeed(), 2.0f);
    // The car faces +z in the yard: W took it that way.
    EXPECT_GT(car->transform().position().z, 1.5f);

    Tap(engine::Key::E);
    EXPECT_FALSE(controls->driving());
    EXPECT_TRUE(engine::FindObjectByPath(scene, "Worker/Worker Model")->activeSelf());
    EXPECT_FALSE(worker->GetComponent<engine::CapsuleCollider>()->isAside());
    EXPECT_EQ(engine::MoveInput::Of(scene).holder(), worker);
    EXPECT_EQ(follow->target.get(), worker);
    EXPECT_TRUE(car->GetComponent<engine::Character>()->frozen());
    // Beside the driver's door: the car's left, which faces +x here.
    const glm::vec3 apart = worker->transform().position() - car->transform().position();
    EXPECT_NEAR(glm::length(glm::vec2(apart.x, apart.z)), 1.5f, 0.3f);
    EXPECT_GT(apart.x, 1.0f);

    StepFrames(120);
    EXPECT_NEAR(CarSpeed(), 0.0f, 0.05f);
    const glm::vec3 carAt = car->transform().position();
    const glm::vec3 workerAt = worker->transform().position();
    Hold(engine::Key::S, 60);
    EXPECT_LT(glm::length(car->transform().position() - carAt), 0.02f);
    EXPECT_GT(glm::length(worker->transform().position() - workerAt), 1.0f);
}

}  // namespace
}  // namespace garage
