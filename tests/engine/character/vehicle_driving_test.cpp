// Driving a car through the move input: car-relative throttle and steering, only while the car
// holds control, braking to a stop while frozen, forbidden or switched off; and the worker and the
// car stopped alike through their shared movement ability.

#include "engine/character/vehicle_driving.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/character/character.h"
#include "engine/character/character_movement.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/vehicle.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/values.h"

namespace engine::testing {
namespace {

class VehicleDrivingTest : public PhysicsTest {
protected:
    void SetUp() override {
        scene.SetFixedDeltaTime(kStep);
        // The box is centred half its thickness down, so the road's surface lies at y = 0.
        Box("Road", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f});
    }

    /// A car facing +z (turned half round, as the yard's is), with its driver's parts.
    GameObject& Car() {
        GameObject& car = scene.CreateObject("Car");
        car.transform().SetRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
        BoxCollider& box = car.AddComponent<BoxCollider>();
        box.size = {1.8f, 0.9f, 4.0f};
        // With a height of 0.9 centred on 0.75, the body ends 0.3 above the road, so the wheels
        // carry the car and not the box.
        box.center = {0.0f, 0.75f, 0.0f};
        car.AddComponent<Rigidbody>().mass = 1200.0f;
        Vehicle& v = car.AddComponent<Vehicle>();
        // slots and places are walked by the same index and must keep the same order. The front
        // wheels sit at negative z, the car's own forward, which the half turn points to world +z.
        Ref<GameObject>* slots[] = {&v.wheelFrontLeft, &v.wheelFrontRight, &v.wheelRearLeft,
                                    &v.wheelRearRight};
        const glm::vec3 places[] = {{-0.78f, 0.34f, -1.3f},
                                    {0.78f, 0.34f, -1.3f},
                                    {-0.78f, 0.34f, 1.3f},
                                    {0.78f, 0.34f, 1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = scene.CreateObject("Wheel");
            w.transform().SetParent(&car.transform(), false);
            w.transform().SetLocalPosition(places[i]);
            *slots[i] = &w;
        }
        car.AddComponent<Character>().walks = false;
        car.AddComponent<VehicleDriving>();
        return car;
    }
    static Vehicle& V(GameObject& car) { return *car.GetComponent<Vehicle>(); }

    // Rounded, not truncated: a quotient just under a whole number would otherwise lose a step.
    // Half a second is 25 steps.
    void Run(float seconds) { StepFrames(static_cast<int>(std::lround(seconds / kStep)), kStep); }
};

TEST_F(VehicleDrivingTest, TheStickDrivesTheCarRelativeToItselfNotTheCamera) {
    // The car faces world +z; forward on the stick drives it that way, whatever the view.
    struct Case {
        const char* name;
        glm::vec2 stick;
        float speedSign;  // of the forward speed after a while
    };
    const Case cases[] = {{"forward", {0.0f, 1.0f}, 1.0f},
                          {"back", {0.0f, -1.0f}, -1.0f},
                          {"forward right", {1.0f, 1.0f}, 1.0f},
                          {"forward left", {-1.0f, 1.0f}, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& car = Car();
        Run(0.5f);
        // Taken before driving: once the car turns, its own right turns along and could no longer
        // show which way it went.
        const glm::vec3 right = car.transform().right();
        MoveInput::Of(scene).SetAxis(c.stick);
        Run(2.0f);
        // The input belongs to the scene and outlives the car, so a stick left pushed would drive
        // the next case's car from the start.
        MoveInput::Of(scene).SetAxis({0.0f, 0.0f});
        EXPECT_GT(V(car).forwardSpeed() * c.speedSign, 1.0f);
        const glm::vec3 f = car.transform().forward();
        // Still less than 60 degrees from the starting heading, so a car that has spun round does
        // not pass.
        EXPECT_GT(f.z, 0.5f);
        if (c.stick.x != 0.0f) {
            // In the left case both the dot product and stick.x are negative, so one check serves
            // both sides.
            EXPECT_GT(glm::dot(f, right) * c.stick.x, 0.1f);
        } else {
            EXPECT_NEAR(f.x, 0.0f, 0.01f);
        }
        DestroyNow({&car});
    }
}

TEST_F(VehicleDrivingTest, FrozenForbiddenOrWithoutControlItBrakesToAStop) {
    struct Case {
        const char* name;
        void (*stop)(GameObject& car);
    };
    const Case cases[] = {
        {"frozen", [](GameObject& car) { car.GetComponent<Character>()->Freeze(); }},
        {"forbidden", [](GameObject& car) { car.GetComponent<VehicleDriving>()->Forbid(); }},
        {"ability disabled",
         [](GameObject& car) { car.GetComponent<VehicleDriving>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& car = Car();
        MoveInput::Of(scene).Hold(&car);
        Input::Of(scene).Press(Key::W);
        Run(2.5f);
        // Without real speed first, a car that never moved would pass the checks below.
        ASSERT_GT(V(car).forwardSpeed(), 5.0f);
        c.stop(car);
        Run(3.0f);
        // W is still held: the car has stopped and stays stopped.
        EXPECT_NEAR(V(car).forwardSpeed(), 0.0f, 0.05f);
        // A speed within the 0.05 allowed could still creep 0.05 in the next second; the distance
        // check allows only 0.02.
        const glm::vec3 stoppedAt = car.transform().position();
        Run(1.0f);
        EXPECT_LT(glm::length(car.transform().position() - stoppedAt), 0.02f);
        // Standing on its wheels, not dropped by a walking capsule's gravity.
        EXPECT_EQ(V(car).wheelsOnGround(), 4);
        // Key and holder live with the scene, so both are cleared before the next case starts.
        Input::Of(scene).Release(Key::W);
        MoveInput::Of(scene).Hold(nullptr);
        DestroyNow({&car});
    }
}

TEST_F(VehicleDrivingTest, WithoutControlTheKeysDoNotReachIt) {
    GameObject& car = Car();
    // A bare object is enough, because it only has to be the holder in the car's place.
    GameObject& worker = scene.CreateObject("Worker");
    MoveInput::Of(scene).Hold(&worker);
    Input::Of(scene).Press(Key::W);
    Run(2.0f);
    EXPECT_NEAR(V(car).forwardSpeed(), 0.0f, 0.05f);
    // W stays down through the change, so the new holder must pick up a key pressed before it had
    // control.
    MoveInput::Of(scene).Hold(&car);
    Run(1.0f);
    EXPECT_GT(V(car).forwardSpeed(), 2.0f);
}

TEST_F(VehicleDrivingTest, ForbiddingEveryMovementAbilityStopsTheWorkerAndTheCarAlike) {
    GameObject& car = Car();
    GameObject& worker = scene.CreateObject("Worker");
    worker.transform().SetPosition({5.0f, 0.0f, 0.0f});
    worker.AddComponent<Character>();
    CapsuleCollider& shape = worker.AddComponent<CapsuleCollider>();
    shape.center = {0.0f, 0.9f, 0.0f};
    worker.AddComponent<Rigidbody>().isKinematic = true;
    worker.AddComponent<CharacterMovement>();
    Input::Of(scene).Press(Key::W);  // no holder: both read it
    Run(1.0f);
    EXPECT_GT(V(car).forwardSpeed(), 2.0f);
    EXPECT_GT(glm::length(worker.transform().position() - glm::vec3(5.0f, 0.0f, 0.0f)), 2.0f);
    // Asking for the shared base type finds the driving on the car and the walking on the worker,
    // so one loop forbids both.
    for (GameObject* o : {&car, &worker})
        for (MovementAbility* a : o->GetComponents<MovementAbility>()) a->Forbid();
    // The car gets 3 seconds to brake, but the worker's place is taken straight after Forbid, so
    // it must stop at once, within a millimetre.
    const glm::vec3 workerAt = worker.transform().position();
    Run(3.0f);
    EXPECT_NEAR(V(car).forwardSpeed(), 0.0f, 0.05f);
    EXPECT_LT(glm::length(worker.transform().position() - workerAt), 1e-3f);
}

TEST_F(VehicleDrivingTest, TheWheelsRollByTheirDistanceAndOnlyTheFrontOnesSteerWithTheStick) {
    struct Case {
        const char* name;
        glm::vec2 stick;
    };
    const Case cases[] = {{"forward", {0.0f, 1.0f}},
                          {"back", {0.0f, -1.0f}},
                          {"forward right", {1.0f, 1.0f}},
                          {"back left", {-1.0f, -1.0f}}};
    const glm::vec3 side(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& car = Car();
        Vehicle& v = V(car);
        const std::array<GameObject*, 4> wheels = {v.wheelFrontLeft.get(), v.wheelFrontRight.get(),
                                                   v.wheelRearLeft.get(), v.wheelRearRight.get()};
        // The left wheels turned half round, their hubs outwards, as the yard's are.
        for (GameObject* w : {wheels[0], wheels[2]})
            w->transform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), up));
        std::array<glm::quat, 4> rest{};
        for (std::size_t s = 0; s < 4; ++s) rest[s] = wheels[s]->transform().localRotation();
        Run(0.5f);
        MoveInput::Of(scene).SetAxis(c.stick);
        std::array<float, 4> rolled{}, spun{}, lastSpin{}, steer{};
        std::array<glm::vec3, 4> at{};
        float lastSteer = 0.0f;
        // Each wheel's turn from its rest in the car: a steer about up, then the roll about the
        // axle.
        auto read = [&](std::size_t s, float& steerAngle, float& spin, glm::vec3& along) {
            const glm::quat turn = glm::inverse(car.transform().rotation()) *
                                   wheels[s]->transform().rotation() * glm::inverse(rest[s]);
            const glm::vec3 axle = turn * side;
            steerAngle = glm::degrees(std::atan2(axle.z, axle.x));  // to the right, positive
            const glm::quat steerOnly = glm::angleAxis(glm::radians(-steerAngle), up);
            const glm::quat roll = glm::inverse(steerOnly) * turn;
            spin = 2.0f * std::atan2(roll.x, roll.w);
            along = car.transform().forward();
        };
        for (std::size_t s = 0; s < 4; ++s) {
            glm::vec3 along;
            read(s, steer[s], lastSpin[s], along);
            at[s] = wheels[s]->transform().position();
        }
        for (int step = 0; step < 100; ++step) {
            Run(kStep);
            for (std::size_t s = 0; s < 4; ++s) {
                float spin = 0.0f;
                glm::vec3 along;
                read(s, steer[s], spin, along);
                float turned = spin - lastSpin[s];
                turned -= 2.0f * glm::pi<float>() * std::round(turned / (2.0f * glm::pi<float>()));
                spun[s] += turned;
                lastSpin[s] = spin;
                const glm::vec3 now = wheels[s]->transform().position();
                rolled[s] += glm::dot(now - at[s], along);
                at[s] = now;
            }
            // The back wheels never steer; the front ones turn together, smoothly.
            EXPECT_NEAR(steer[2], 0.0f, 0.01f);
            EXPECT_NEAR(steer[3], 0.0f, 0.01f);
            EXPECT_NEAR(steer[0], steer[1], 0.01f);
            EXPECT_LE(std::abs(steer[0] - lastSteer), v.steerSpeed * kStep + 0.01f);
            lastSteer = steer[0];
        }
        MoveInput::Of(scene).SetAxis({0.0f, 0.0f});
        EXPECT_NEAR(steer[0], v.steerAngle(), 0.01f);
        if (c.stick.x != 0.0f)
            EXPECT_GT(steer[0] * c.stick.x, 5.0f);
        else
            EXPECT_NEAR(steer[0], 0.0f, 0.01f);
        for (std::size_t s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            // Rolled the way the car went, by the distance its place went along the car over the
            // radius: forward (-z in the car) turns the top of the tyre forward, backwards about
            // the axle.
            EXPECT_GT(rolled[s] * c.stick.y, 1.0f);
            EXPECT_NEAR(spun[s], -rolled[s] / v.wheelRadius,
                        0.03f * std::abs(rolled[s]) / v.wheelRadius + 0.02f);
        }
        DestroyNow({&car});
    }
}

}  // namespace
}  // namespace engine::testing
