// Rigid bodies: falling and resting, kinematic moves, teleports, rotation locks, bodies made of
// several colliders, and colliders that follow their object's scale.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/physics/capsule_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, BoxFallsOntoTheFloorAndComesToRest) {
    Floor(0.0f);
    GameObject& box = Box("Crate", {0.0f, 3.0f, 0.0f});
    Rigidbody& rb = Body(box);

    // 40 steps are 0.8 s, and falling the 2.5 m to the floor takes about 0.7 s, so the crate is
    // well below 2 m by then.
    StepPhysics(40);
    EXPECT_LT(box.transform().position().y, 2.0f) << "the object follows the falling body";

    StepPhysics(260);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.transform().position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(rb.velocity()), 1e-2f);
    // The absolute value is needed because q and -q are the same rotation. A dot of 0.9999 with
    // the identity allows a turn of about 1.6 degrees in all.
    EXPECT_GT(std::abs(glm::dot(box.transform().rotation(), glm::quat(1, 0, 0, 0))), 0.9999f)
        << "landed flat";
    EXPECT_TRUE(rb.IsSleeping());
}

TEST_F(BodyTest, BodyWithoutGravityKeepsItsVelocity) {
    GameObject& ball = Ball("Ball", {0.0f, 5.0f, 0.0f});
    Rigidbody& rb = Body(ball, /*gravity=*/false);
    // The speed is given to a body that does not exist in the world yet, so it has to be kept and
    // applied when the first step builds it. One second at 1 m/s then gives x = 1.
    rb.SetVelocity({1.0f, 0.0f, 0.0f});  // before the world has built the body

    StepPhysics(50);  // one second
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-4f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheyShould) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // of a 2 kg body after one step with (4, 0, 0)
    };
    // Force and Impulse are divided by the 2 kg, the other two are not; Force and Acceleration act
    // over one 0.02 s step, the other two at once. That gives 0.04, 0.08, 2 and 4 m/s.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        GameObject& ball = Ball("Ball", {0.0f, 5.0f, 0.0f});
        Rigidbody& rb = Body(ball, false);
        rb.mass = 2.0f;
        // Builds the body with its 2 kg, so the force acts on a body already in the world and the
        // next step holds nothing but its effect.
        StepPhysics();
        rb.AddForce({4.0f, 0.0f, 0.0f}, c.mode);
        StepPhysics();
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        DestroyNow({&ball});
    }
}

TEST_F(BodyTest, KinematicMoveCarriesTheObjectAndPushesDynamicBodies) {
    Floor(0.0f);
    GameObject& pusher = Box("Pusher", {-2.0f, 0.5f, 0.0f});
    Rigidbody& kinematic = Body(pusher);
    kinematic.isKinematic = true;
    GameObject& crate = Box("Crate", {0.0f, 0.5f, 0.0f});
    Rigidbody& rb = Body(crate);
    StepPhysics(20);

    for (int i = 0; i < 50; ++i) {
        // Each target is computed from the object's present position, so the moves add up only if
        // the object follows its body after every step. 50 moves of 0.04 m take it from -2 to 0;
        // if it lagged behind, the check of x below would fail.
        kinematic.MovePosition(pusher.transform().position() +
                               glm::vec3(0.04f, 0.0f, 0.0f));  // 2 m/s
        StepPhysics();
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-4f) << "the object follows the move";
    EXPECT_NEAR(kinematic.velocity().x, 2.0f, 1e-3f) << "the move gives the body its velocity";
    // The pusher ends at 0 with its face at 0.5, and half a crate further puts the crate's centre
    // at 1.0 or beyond; 0.9 leaves some tolerance.
    EXPECT_GT(crate.transform().position().x, 0.9f) << "the crate was pushed ahead";
    EXPECT_GT(rb.velocity().x, 1.0f);
}

TEST_F(BodyTest, MovingTheObjectTeleportsItsBody) {
    Floor(0.0f);
    GameObject& crate = Box("Crate", {0.0f, 0.5f, 0.0f});
    Body(crate);
    GameObject& pusher = Box("Pusher", {-3.0f, 0.5f, 0.0f});
    Rigidbody& kinematic = Body(pusher);
    kinematic.isKinematic = true;
    StepPhysics(10);

    // A jump of the object is not a motion: nothing on the way is swept along.
    pusher.transform().SetPosition({3.0f, 0.5f, 0.0f});
    // The crate jumps in the same step to a spot 5 m aside. Its x must stay 0: had the pusher's
    // jump from -3 to 3 counted as a motion, it would be one of 300 m/s.
    crate.transform().SetPosition({0.0f, 0.5f, 5.0f});
    StepPhysics(10);
    EXPECT_NEAR(crate.transform().position().z, 5.0f, 1e-2f);
    EXPECT_NEAR(crate.transform().position().x, 0.0f, 1e-2f);
    EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-6f);
    EXPECT_EQ(kinematic.velocity(), glm::vec3(0.0f));
}

// Unchecked, the ball would stand at -3, -1 and then 1 after the first three steps. None of these
// touches the wall, which needs |x| below 0.125, so testing only the positions at the end of each
// step would miss it.
TEST_F(BodyTest, FastBallDoesNotPassThroughAThinWall) {
    Box("Wall", {0.0f, 0.0f, 0.0f}, {0.05f, 4.0f, 4.0f});
    GameObject& ball = Ball("Ball", {-5.0f, 0.0f, 0.0f}, 0.1f);
    Body(ball, false).SetVelocity({100.0f, 0.0f, 0.0f});  // 2 m per step
    StepPhysics(10);
    EXPECT_LT(ball.transform().position().x, 0.0f);
}

TEST_F(BodyTest, RotationLocksKeepAWalkerUpright) {
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        GameObject& floor = Floor(0.0f);
        GameObject& walker = scene.CreateObject("Walker");
        walker.transform().SetPosition({0.0f, 1.0f, 0.0f});
        walker.AddComponent<CapsuleCollider>();  // 2 high, radius 0.5
        Rigidbody& rb = Body(walker);
        // Turning about y stays free in both runs. The push along x, 0.9 above the centre, turns
        // the walker about z, so without the lock it falls over sideways.
        rb.freezeRotationX = rb.freezeRotationZ = locked;
        StepPhysics(10);

        rb.AddForceAtPosition({30.0f, 0.0f, 0.0f},
                              walker.transform().position() + glm::vec3(0.0f, 0.9f, 0.0f),
                              ForceMode::Impulse);
        StepPhysics(50);
        const glm::vec3 up = walker.transform().up();
        if (locked) {
            // 0.9999 allows a tilt of less than one degree, while the free run has to pass about
            // 26 degrees to get below 0.9.
            EXPECT_GT(up.y, 0.9999f);
            EXPECT_GT(walker.transform().position().x, 1.0f) << "it still moves";
        } else {
            EXPECT_LT(up.y, 0.9f) << "it tips over";
        }
        DestroyNow({&walker, &floor});
    }
}

TEST_F(BodyTest, CollidersOnChildrenMakeOneBody) {
    Floor(0.0f);
    GameObject& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({0.0f, 2.0f, 0.0f});
    // The cart has no collider of its own; its body gets its shape from the boxes that are made
    // its children below.
    Rigidbody& rb = Body(cart);
    GameObject& left = Box("Left", {-1.0f, 2.0f, 0.0f}, glm::vec3(0.5f));
    GameObject& right = Box("Right", {1.0f, 2.0f, 0.0f}, glm::vec3(0.5f));
    left.transform().SetParent(&cart.transform());
    right.transform().SetParent(&cart.transform());

    StepPhysics(200);
    // Both parts rest on the floor, a fixed distance apart: they moved as one.
    EXPECT_NEAR(left.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(right.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(glm::distance(left.transform().position(), right.transform().position()), 2.0f,
                1e-3f);
    // The two parts are equal and sit at -1 and +1, so their common centre of mass lies at the
    // cart itself.
    EXPECT_NEAR(rb.worldCenterOfMass().x, cart.transform().position().x, 1e-3f);
    EXPECT_EQ(left.GetComponent<Collider>()->attachedRigidbody(), &rb);

    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({1.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    // The hit names the child's collider but the parent's body, so callers can tell which part was
    // struck and what it belongs to.
    EXPECT_EQ(hit.collider.get(), right.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody.get(), &rb);

    // A part moved within its body is taken up.
    right.transform().SetLocalPosition(right.transform().localPosition() +
                                       glm::vec3(0.0f, 0.0f, 3.0f));
    // Cast right after the part was moved, with no step between: queries have to take up changed
    // transforms themselves. The ray is moved 3 along z as well, to where the part now is.
    ASSERT_TRUE(world().Raycast({1.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.collider.get(), right.GetComponent<Collider>());
}

TEST_F(BodyTest, CollidersFollowTheirObjectsScaleAndCentre) {
    GameObject& wall = Box("Wall", {0.0f, 0.0f, 0.0f});
    BoxCollider& box = *wall.GetComponent<BoxCollider>();
    box.center = {0.5f, 0.0f, 0.0f};
    wall.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    // Local x from 0 to 1, scaled by 2: world x from 0 to 2.
    RaycastHit hit;
    // No step has run in this test, so the query alone must bring the collider into the world with
    // its centre and scale applied.
    ASSERT_TRUE(world().Raycast({5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-4f);
    ASSERT_TRUE(world().Raycast({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.x, 0.0f, 1e-4f);

    wall.transform().SetLocalScale({4.0f, 1.0f, 1.0f});
    ASSERT_TRUE(world().Raycast({5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.x, 4.0f, 1e-4f) << "a change of scale is taken up";
    // The reported bounds must agree with what the ray hits, so they too follow the new scale
    // without a step.
    EXPECT_NEAR(box.bounds().max().x, hit.point.x, 1e-4f);
}

}  // namespace
}  // namespace engine::testing
