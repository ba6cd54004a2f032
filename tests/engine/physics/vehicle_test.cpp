// A car on raycast wheels on a real floor: it rests on its springs, accelerates to its top
// speed, brakes and then reverses, steers less at speed, stays upright over a kerb, and keeps
// working (or is kept out, saying why) when its body is rebuilt, taken away or given a value
// Bullet cannot take.

#include "engine/physics/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>

#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/values.h"

namespace engine::testing {
namespace {

// Each test builds its own car through one shared fixture, drives it in simulated time on a flat
// road and checks speed, tilt, wheel contact or the vehicle's error text. Controls set on the
// vehicle stay in force over later runs until they are set again, so a test sets them once and
// then steps. State is read back only after stepping, except in the test of the control range.
// Tests that loop over cases destroy their car and kerb at the end of each pass, since the scene
// and the road are shared by the whole loop.
class VehicleTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The fixed step equals the frame length Run passes to StepFrames, so simulated seconds
        // and frame counts agree. The road box is 1 m high and centred at y = -0.5, which puts its
        // surface at y = 0; the height checks below rely on that.
        scene.SetFixedDeltaTime(kStep);
        // Room for a few seconds at top speed in any direction.
        Box("Road", {0.0f, -0.5f, 0.0f}, {600.0f, 1.0f, 600.0f});
    }

    /// A 1200 kg car of the yard's size, its front towards -z, standing at `at`.
    GameObject& Car(const glm::vec3& at = glm::vec3(0.0f), float yawDegrees = 0.0f) {
        GameObject& car = scene.CreateObject("Car");
        car.transform().SetPosition(at);
        car.transform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), kUp));
        BoxCollider& box = car.AddComponent<BoxCollider>();
        // Centred 0.75 up and 0.9 high, the box spans 0.3 to 1.2 above the car's origin. That
        // leaves room under it for the 0.15 m kerbs, so the wheels meet them and not the body.
        box.size = {1.8f, 0.9f, 4.0f};
        box.center = {0.0f, 0.75f, 0.0f};
        car.AddComponent<Rigidbody>().mass = 1200.0f;
        Vehicle& v = car.AddComponent<Vehicle>();
        const char* names[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
        const glm::vec3 places[] = {{-0.78f, 0.34f, -1.3f},
                                    {0.78f, 0.34f, -1.3f},
                                    {-0.78f, 0.34f, 1.3f},
                                    {0.78f, 0.34f, 1.3f}};
        // Names, places and slots share the index i, so their order must stay the same: front
        // left, front right, rear left, rear right. Front is -z and left is -x.
        Ref<GameObject>* slots[] = {&v.wheelFrontLeft, &v.wheelFrontRight, &v.wheelRearLeft,
                                    &v.wheelRearRight};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = scene.CreateObject(names[i]);
            w.transform().SetParent(&car.transform(), false);
            // Set after parenting and in the car's own space, so the wheel lands in the right
            // corner whatever position and yaw the car was given.
            w.transform().SetLocalPosition(places[i]);
            *slots[i] = &w;
        }
        return car;
    }
    static Vehicle& V(GameObject& car) { return *car.GetComponent<Vehicle>(); }

    /// Runs physics steps (with frames, so the wheels are shown) for `seconds`.
    void Run(float seconds) { StepFrames(static_cast<int>(std::lround(seconds / kStep)), kStep); }

    // The controls are still held after this returns. A plain Run afterwards goes on with the same
    // throttle and steering.
    void Drive(GameObject& car, float throttle, float steer, float seconds) {
        V(car).SetControls(throttle, steer);
        Run(seconds);
    }

    // The y of the unit up vector is the cosine of the tilt: 1 when level, 0 on its side, negative
    // upside down. A bound of 0.99 allows about 8 degrees.
    static float Upright(const GameObject& car) { return car.transform().up().y; }
    static bool Finite(const glm::vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    /// Heading about +y, degrees, counter-clockwise seen from above (0: facing -z).
    static float Heading(const GameObject& car) {
        // Facing -z gives atan2(0, 1) = 0, and facing +x, a quarter turn to the right, gives
        // atan2(-1, 0) = -90. The result wraps at 180 degrees, so it suits only turns shorter than
        // half a circle.
        const glm::vec3 f = car.transform().forward();
        return glm::degrees(std::atan2(-f.x, -f.z));
    }

    static constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
};

TEST_F(VehicleTest, RestsLevelOnItsFourSpringsWithTheWheelsOnTheGround) {
    // Starts 0.3 m up, so the springs have to catch a drop and settle within the two seconds.
    GameObject& car = Car({0.0f, 0.3f, 0.0f});
    Run(2.0f);
    EXPECT_EQ(V(car).wheelsOnGround(), 4);
    EXPECT_EQ(V(car).error(), "");
    // It sinks by about g / (4 × stiffness) on its springs, and no further.
    const float sag = 9.81f / (4.0f * V(car).suspensionStiffness);
    // The mass does not appear in the sag because the stiffness is taken per unit of mass. With a
    // stiffness of 50, for example, the car would sink 9.81 / 200 = 0.049 m.
    EXPECT_NEAR(car.transform().position().y, -sag, 0.005f);
    EXPECT_GT(Upright(car), 0.9999f);
    EXPECT_NEAR(V(car).forwardSpeed(), 0.0f, 0.05f);
    // The wheel objects sit on the road.
    for (const Ref<GameObject>* w : {&V(car).wheelFrontLeft, &V(car).wheelRearRight})
        EXPECT_NEAR((*w)->transform().position().y, V(car).wheelRadius, 0.005f);
}

TEST_F(VehicleTest, AcceleratesForwardUpToItsTopSpeed) {
    GameObject& car = Car();
    Run(0.5f);
    Drive(car, 1.0f, 0.0f, 2.0f);
    const float early = V(car).forwardSpeed();
    EXPECT_GT(early, 5.0f);
    // Forward is the object's -z.
    EXPECT_LT(car.transform().position().z, -4.0f);
    EXPECT_NEAR(car.transform().position().x, 0.0f, 0.1f);
    Drive(car, 1.0f, 0.0f, 10.0f);
    EXPECT_GT(V(car).forwardSpeed(), early);
    EXPECT_LE(V(car).forwardSpeed(), V(car).maxSpeed + 0.2f);
    EXPECT_GT(V(car).forwardSpeed(), V(car).maxSpeed * 0.9f);
    // The wheels rolled with the road: their spin turned them about the axle.
    const glm::vec3 wheelUp = V(car).wheelRearLeft->transform().up();
    // Turning about the axle keeps the wheel's up vector at right angles to the car's right,
    // whatever the spin angle, so the product stays near 0. A wheel tilted or spun about another
    // axis would fail.
    EXPECT_LT(std::abs(glm::dot(wheelUp, car.transform().right())), 0.01f);
}

TEST_F(VehicleTest, PulledBackItBrakesToAStopThenReversesAtReverseSpeed) {
    struct Case {
        const char* name;
        float throttle;
        bool handbrake;
        bool reverses;
    };
    const Case cases[] = {{"pulled back", -1.0f, false, true},
                          {"handbrake", 0.0f, true, false},
                          {"handbrake and pulled back", -1.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& car = Car();
        Drive(car, 1.0f, 0.0f, 3.0f);
        ASSERT_GT(V(car).forwardSpeed(), 7.0f);
        // The car travels towards -z, so its z falls while it brakes and the stopping distance is
        // from - stoppedAt. At 9000 N / 1200 kg = 7.5 m/s², stopping from 7 m/s takes 49 / 15 =
        // 3.3 m.
        const float from = car.transform().position().z;
        V(car).SetControls(c.throttle, 0.0f, c.handbrake);
        float stoppedAt = 0.0f;
        // Zero means "not stopped yet". It cannot be mistaken for a real stop, because three
        // seconds of full throttle have already taken the car well past z = 0.
        for (int i = 0; i < 250 && stoppedAt == 0.0f; ++i) {
            Run(kStep);
            if (V(car).forwardSpeed() < 0.3f) stoppedAt = car.transform().position().z;
        }
        ASSERT_NE(stoppedAt, 0.0f) << "it did not stop within 5 s";
        // Brakes of 9 kN on 1.2 t stop it from 7+ m/s well inside 12 m.
        EXPECT_LT(from - stoppedAt, 12.0f);
        // The same controls are still held here, so a car that is pulled back goes on from its
        // stop into reverse, while the handbrake must keep it still even with the throttle at -1.
        Run(4.0f);
        if (c.reverses) {
            // Forward speed is negative in reverse. With a reverse limit of 5 m/s, for example, it
            // would have to lie between -5.2 and -4.
            EXPECT_LT(V(car).forwardSpeed(), -V(car).maxReverseSpeed * 0.8f);
            EXPECT_GE(V(car).forwardSpeed(), -V(car).maxReverseSpeed - 0.2f);
        } else {
            EXPECT_NEAR(V(car).forwardSpeed(), 0.0f, 0.1f);
        }
        EXPECT_GT(Upright(car), 0.99f);
        DestroyNow({&car});
    }
}

TEST_F(VehicleTest, SteersTheWayAskedAndLessAtSpeed) {
    // Multiplying a signed result by steer folds the left turn onto the right one, so a single
    // bound serves both directions.
    for (const float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        GameObject& car = Car();
        Run(0.5f);
        Drive(car, 0.0f, steer, 0.5f);
        // Standing, the wheels go to full lock.
        const float standing = V(car).steerAngle();
        EXPECT_NEAR(standing, steer * V(car).maxSteerAngle, 0.5f);
        // The product is the sine of the wheel's angle to the car, so 0.3 means at least about 17
        // degrees. It checks the wheel object as shown, not only the reported steer angle.
        EXPECT_GT(
            glm::dot(V(car).wheelFrontLeft->transform().forward(), car.transform().right()) * steer,
            0.3f);
        Drive(car, 0.5f, steer, 3.0f);
        // Right (positive) turns clockwise seen from above: the heading falls.
        EXPECT_LT(Heading(car) * steer, -30.0f);
        EXPECT_GT(car.transform().position().x * steer, 1.0f);
        // Straightens out and gathers speed first, because full lock has to be asked for at speed
        // to show that the angle shrinks.
        V(car).SetControls(1.0f, 0.0f);
        Run(6.0f);
        V(car).SetControls(1.0f, steer);
        Run(1.0f);
        ASSERT_GT(V(car).forwardSpeed(), 10.0f);
        EXPECT_LT(std::abs(V(car).steerAngle()), std::abs(standing) * 0.6f);
        EXPECT_GT(Upright(car), 0.95f);
        DestroyNow({&car});
    }
}

TEST_F(VehicleTest, CrossesAKerbAtSpeedWithoutTippingOver) {
    // Kerbs 15 cm high, met square on and at an angle (one side's wheels first, the case that
    // rolls a car), at full speed and with the wheels turned.
    struct Case {
        float kerbYaw;
        float steer;
    };
    const Case cases[] = {{0.0f, 0.0f}, {30.0f, 0.0f}, {60.0f, 0.0f}, {45.0f, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kerbYaw);
        GameObject& kerb = Box("Kerb", {0.0f, 0.075f, -25.0f}, {40.0f, 0.15f, 0.4f});
        // The kerb turns about its centre at x = 0, so the car's straight path meets it near z =
        // -25 at every yaw. At 30 degrees the left wheels reach it first, 1.56 × tan 30° = 0.9 m
        // ahead of the right ones.
        kerb.transform().SetRotation(glm::angleAxis(glm::radians(c.kerbYaw), kUp));
        GameObject& car = Car();
        Drive(car, 1.0f, 0.0f, 4.0f);
        ASSERT_GT(V(car).forwardSpeed(), 9.0f);
        float lowest = 1.0f;
        V(car).SetControls(1.0f, c.steer);
        for (int i = 0; i < 150; ++i) {
            Run(kStep);
            // Sampled after every step, since a car that leans far and falls back would look fine
            // at the end. Starting from 1 also keeps the value within what acos accepts below.
            lowest = std::min(lowest, Upright(car));
        }
        // 0.8 is the cosine of about 37 degrees.
        EXPECT_GT(lowest, 0.8f) << "it leaned to " << glm::degrees(std::acos(lowest)) << "°";
        Run(3.0f);
        EXPECT_GT(Upright(car), 0.99f);
        EXPECT_EQ(V(car).wheelsOnGround(), 4);
        DestroyNow({&car, &kerb});
    }
}

TEST_F(VehicleTest, KeepsDrivingWhenItsBodyIsRebuilt) {
    GameObject& car = Car();
    Drive(car, 1.0f, 0.0f, 1.0f);
    const float before = V(car).forwardSpeed();
    // A roof box moves the centre of mass up and back: the body is rebuilt, and the wheels'
    // places, measured from the centre of mass, must follow.
    GameObject& roof = scene.CreateObject("Roof");
    roof.transform().SetParent(&car.transform(), false);
    // The roof box spans 1.2 to 1.6 in height, so it sits exactly on top of the body box. Its z of
    // 0.8 is towards the rear.
    roof.transform().SetLocalPosition({0.0f, 1.4f, 0.8f});
    roof.AddComponent<BoxCollider>().size = {1.4f, 0.4f, 1.6f};
    Run(0.5f);
    car.GetComponent<Rigidbody>()->mass = 1400.0f;
    Run(0.5f);
    EXPECT_EQ(V(car).wheelsOnGround(), 4);
    // Full throttle is still held from the first Drive, so the speed must keep growing through
    // both rebuilds. A rebuild that lost the velocity or the wheels would show here.
    EXPECT_GT(V(car).forwardSpeed(), before);
    Drive(car, 0.0f, 0.0f, 2.0f);
    EXPECT_NEAR(car.transform().position().y, -9.81f / (4.0f * V(car).suspensionStiffness), 0.05f);
    EXPECT_GT(Upright(car), 0.99f);
}

TEST_F(VehicleTest, ItsBodyTakenAwayAndBroughtBack) {
    GameObject& car = Car();
    Drive(car, 1.0f, 0.0f, 1.0f);
    Rigidbody& rb = *car.GetComponent<Rigidbody>();
    rb.SetEnabled(false);
    // The error and the wheel count are brought up to date by stepping, so each change to the body
    // needs a Run before they are read.
    Run(0.5f);
    EXPECT_NE(V(car).error().find("dynamic Rigidbody"), std::string::npos) << V(car).error();
    EXPECT_EQ(V(car).wheelsOnGround(), 0);
    rb.SetEnabled(true);
    Run(0.5f);
    EXPECT_EQ(V(car).error(), "");
    EXPECT_EQ(V(car).wheelsOnGround(), 4);
    const float z = car.transform().position().z;
    Drive(car, 1.0f, 0.0f, 1.0f);
    EXPECT_LT(car.transform().position().z, z - 1.0f);

    // A kinematic body is present but not dynamic, so it must give the same message as a disabled
    // one.
    rb.isKinematic = true;
    Run(0.1f);
    EXPECT_NE(V(car).error().find("dynamic Rigidbody"), std::string::npos) << V(car).error();
    rb.isKinematic = false;
    Run(0.1f);
    EXPECT_EQ(V(car).error(), "");
}

TEST_F(VehicleTest, DestroyingTheBodyTheObjectOrTheVehicleMidDriveIsSafe) {
    struct Case {
        const char* name;
        void (*act)(Scene&, GameObject&);
    };
    const Case cases[] = {
        {"the Rigidbody", [](Scene& s, GameObject& c) { s.Destroy(c.GetComponent<Rigidbody>()); }},
        {"the Vehicle", [](Scene& s, GameObject& c) { s.Destroy(c.GetComponent<Vehicle>()); }},
        {"the object", [](Scene& s, GameObject& c) { s.Destroy(&c); }},
        {"a wheel", [](Scene& s, GameObject& c) { s.Destroy(V(c).wheelFrontLeft.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& car = Car();
        // Becomes null once the object is destroyed, so the checks after the run touch the car
        // only in the cases where it survives.
        const Ref<GameObject> ref = &car;
        Drive(car, 1.0f, 0.5f, 1.0f);
        c.act(scene, car);
        Run(1.0f);  // under ASan: nothing reads a freed Bullet body
        if (GameObject* left = ref.get()) {
            EXPECT_TRUE(Finite(left->transform().position()));
            DestroyNow({left});
        }
    }
}

TEST_F(VehicleTest, ADisabledVehicleNoLongerDrives) {
    GameObject& car = Car();
    Run(0.5f);
    V(car).SetEnabled(false);
    Drive(car, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(V(car).forwardSpeed(), 0.0f, 0.05f);
    V(car).SetEnabled(true);
    Drive(car, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(V(car).forwardSpeed(), 2.0f);
}

TEST_F(VehicleTest, ATuningValueBulletCannotTakeKeepsItOutUntilMended) {
    struct Case {
        const char* field;
        // A pointer to member lets one loop spoil and restore a different field in each case.
        float Vehicle::*member;
        float bad;
    };
    const Case cases[] = {
        {"wheelRadius", &Vehicle::wheelRadius, kNaN},
        {"wheelRadius", &Vehicle::wheelRadius, 0.0f},
        {"suspensionStiffness", &Vehicle::suspensionStiffness, -kInf},
        {"suspensionRestLength", &Vehicle::suspensionRestLength, -0.1f},
        {"suspensionTravel", &Vehicle::suspensionTravel, -0.1f},
        {"grip", &Vehicle::grip, kNaN},
        {"engineForce", &Vehicle::engineForce, kInf},
        {"maxSpeed", &Vehicle::maxSpeed, kNaN},
        {"maxSteerAngle", &Vehicle::maxSteerAngle, kNaN},
        {"antiRoll", &Vehicle::antiRoll, kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.bad));
        GameObject& car = Car();
        Drive(car, 1.0f, 0.3f, 1.0f);
        Vehicle& v = V(car);
        const float good = v.*c.member;
        // Written straight into the field in mid-drive, with no setter to refuse it, so the
        // vehicle has to notice the value while stepping.
        v.*c.member = c.bad;
        Run(1.0f);
        EXPECT_NE(v.error().find(c.field), std::string::npos) << v.error();
        EXPECT_NE(v.error().find("'Car'"), std::string::npos) << v.error();
        // A NaN or infinity that reached the body would spread into its position, so a finite
        // position shows it was kept out.
        EXPECT_TRUE(Finite(car.transform().position()));
        v.*c.member = good;
        Run(0.2f);
        EXPECT_EQ(v.error(), "");
        EXPECT_EQ(v.wheelsOnGround(), 4);
        DestroyNow({&car});
    }
}

TEST_F(VehicleTest, AWheelAtAPlaceThatIsNotFiniteKeepsItOutUntilMended) {
    GameObject& car = Car();
    Transform& wheel = V(car).wheelRearRight->transform();
    // Only y is spoiled, so one bad component must be enough, and the message has to name the
    // wheel concerned.
    wheel.SetLocalPosition({0.78f, kNaN, 1.3f});
    Run(0.5f);
    EXPECT_NE(V(car).error().find("'Wheel RR'"), std::string::npos) << V(car).error();
    EXPECT_TRUE(Finite(car.transform().position()));
    wheel.SetLocalPosition({0.78f, 0.34f, 1.3f});
    Run(1.0f);
    EXPECT_EQ(V(car).error(), "");
    EXPECT_EQ(V(car).wheelsOnGround(), 4);
    EXPECT_GT(Upright(car), 0.999f);
}

TEST_F(VehicleTest, ControlsOutsideTheirRangeAreTakenAsTheNearerEnd) {
    GameObject& car = Car();
    Run(0.5f);
    // NaN has no nearer end and becomes 0, while 7 becomes 1. The values are read back without a
    // step, so SetControls itself must do the limiting.
    V(car).SetControls(kNaN, 7.0f);
    EXPECT_EQ(V(car).throttle(), 0.0f);
    EXPECT_EQ(V(car).steer(), 1.0f);
    V(car).SetControls(-kInf, kNaN);
    EXPECT_EQ(V(car).throttle(), -1.0f);
    EXPECT_EQ(V(car).steer(), 0.0f);
}

TEST_F(VehicleTest, WithoutWheelsOrBodyItSaysWhy) {
    GameObject& car = Car();
    V(car).wheelFrontLeft = V(car).wheelFrontRight = nullptr;
    V(car).wheelRearLeft = V(car).wheelRearRight = nullptr;
    Run(0.1f);
    EXPECT_NE(V(car).error().find("no wheels"), std::string::npos) << V(car).error();
    // This object lacks both wheels and a body, and the message must still speak of the body.
    GameObject& bare = scene.CreateObject("Bare");
    Vehicle& v = bare.AddComponent<Vehicle>();
    Run(0.1f);
    EXPECT_NE(v.error().find("dynamic Rigidbody"), std::string::npos) << v.error();
}

}  // namespace
}  // namespace engine::testing
