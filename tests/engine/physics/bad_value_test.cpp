// Values Bullet cannot take: one object with a NaN or an infinity in it never breaks the others.
// A collider or body with such a value is left out of the world (and says why); a call that
// would hand one to Bullet is refused; friction and bounciness are held to 0..1.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/mesh/mesh.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/values.h"

namespace engine::testing {
namespace {

// One NaN or infinite part is enough to make the whole vector count as bad. The tests use it on
// positions, velocities and bounds sizes.
bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// A 2 x 2 x 2 cube, corner `bad` (if any) moved to `at`.
std::shared_ptr<Mesh> Cube(int bad = -1, const glm::vec3& at = glm::vec3(0.0f)) {
    std::array<glm::vec3, 8> corners = BoxCorners(glm::vec3(-1.0f), glm::vec3(1.0f));
    // The default of -1 leaves the cube whole. Any other index must be 0..7, since the array
    // access is unchecked. Only that one corner changes, so the other seven stay finite and within
    // -1..1.
    if (bad >= 0) corners[static_cast<std::size_t>(bad)] = at;
    return BoxMesh(corners);
}

// Tests here run many cases in one scene, so each loop has to clear away what a case made before
// the next one builds its own floor and ball.
class BadValueTest : public PhysicsTest {
protected:
    /// The good ball, dropped from 1 m at the origin onto what is there, rests at `y`.
    void ExpectBallLands(GameObject& ball, float y = 0.25f) {
        const glm::vec3 p = ball.transform().position();
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // caller still goes on to its own checks and its clean-up.
        ASSERT_TRUE(IsFinite(p)) << p.x << " " << p.y << " " << p.z;
        // The height is that of the ball's centre: 0.25 on a floor at 0, or 0.75 on a box whose
        // top is at 0.5. The x and z checks below also catch a ball that was pushed sideways.
        EXPECT_NEAR(p.y, y, 0.02f) << "on what is under it, not through it";
        EXPECT_NEAR(p.x, 0.0f, 0.05f);
        EXPECT_NEAR(p.z, 0.0f, 0.05f);
        EXPECT_TRUE(IsFinite(ball.GetComponent<Rigidbody>()->velocity()));
    }
};

TEST_F(BadValueTest, OneBadObjectLeavesTheBallBesideItAlone) {
    // Each bad object sits beside (or, where it would touch, under) a good ball falling onto a
    // floor. `refused` is the part of the error it reports; empty where the object stays in,
    // what Bullet cannot take having been left out of its shape.
    struct Case {
        const char* name;
        // A std::function rather than a plain function pointer, because the lambdas capture the
        // fixture to reach its builders. Being a function also lets the loop below choose when the
        // object is made.
        std::function<Component&()> make;  // the bad object; returns what reports the error
        const char* refused;
    };
    const Case cases[] = {
        {"static box at a NaN position",
         [this]() -> Component& {
             return *Box("Bad", {kNaN, 0.5f, 0.0f}).GetComponent<Collider>();
         },
         "position (nan"},
        {"static box at an infinite position",
         [this]() -> Component& {
             return *Box("Bad", {2.0f, kInf, 0.0f}).GetComponent<Collider>();
         },
         "position (2, inf"},
        {"static box with a NaN rotation",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {2.0f, 0.5f, 0.0f});
             o.transform().SetRotation(glm::quat(kNaN, 0.0f, 0.0f, 0.0f));
             return *o.GetComponent<Collider>();
         },
         "rotation"},
        {"static box moved to a NaN position after it was in the world",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {2.0f, 0.5f, 0.0f});
             // The step comes before the bad value, so the NaN reaches a collider that was good
             // when stepping began, not one that was bad from the start.
             StepPhysics();
             o.transform().SetPosition({2.0f, kNaN, 0.0f});
             return *o.GetComponent<Collider>();
         },
         "position"},
        {"box of infinite size",
         [this]() -> Component& {
             return *Box("Bad", {3.0f, 0.5f, 0.0f}, {kInf, 1.0f, 1.0f}).GetComponent<Collider>();
         },
         "size (inf, 1, 1)"},
        {"box of NaN size",
         [this]() -> Component& {
             return *Box("Bad", {3.0f, 0.5f, 0.0f}, {1.0f, kNaN, 1.0f}).GetComponent<Collider>();
         },
         "size"},
        {"box with a NaN center",
         [this]() -> Component& {
             BoxCollider& c = *Box("Bad", {2.0f, 0.5f, 0.0f}).GetComponent<BoxCollider>();
             c.center = {0.0f, kNaN, 0.0f};
             return c;
         },
         "center"},
        {"box on an object of infinite scale",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {3.0f, 0.5f, 0.0f});
             o.transform().SetLocalScale({1.0f, kInf, 1.0f});
             return *o.GetComponent<Collider>();
         },
         "scale"},
        {"box whose size and scale overflow together",
         [this]() -> Component& {
             // Size and scale are each finite, but 1e30 * 1e30 = 1e60 is far above the float limit
             // of about 3.4e38. Checking the two values one by one would not find this; the
             // product has to be checked.
             GameObject& o = Box("Bad", {3.0f, 0.5f, 0.0f}, {1e30f, 1.0f, 1.0f});
             o.transform().SetLocalScale({1e30f, 1.0f, 1.0f});
             return *o.GetComponent<Collider>();
         },
         "too large"},
        {"sphere of infinite radius",
         [this]() -> Component& {
             return *Ball("Bad", {3.0f, 0.5f, 0.0f}, kInf).GetComponent<Collider>();
         },
         "radius inf"},
        {"capsule of NaN height",
         [this]() -> Component& {
             GameObject& o = scene.CreateObject("Bad");
             o.transform().SetPosition({2.0f, 1.0f, 0.0f});
             CapsuleCollider& c = o.AddComponent<CapsuleCollider>();
             c.height = kNaN;
             return c;
         },
         "height nan"},
        {"trigger at a NaN position",
         [this]() -> Component& {
             return *Gate("Bad", {kNaN, 0.0f, 0.0f}, glm::vec3(1.0f)).GetComponent<Collider>();
         },
         "position"},
        {"concave mesh with one infinite vertex",
         [this]() -> Component& {
             GameObject& o = scene.CreateObject("Bad");
             o.transform().SetPosition({3.0f, 1.0f, 0.0f});
             MeshCollider& c = o.AddComponent<MeshCollider>();
             // Only corner 6 is spoiled. The collider is expected to stay in with no error, which
             // is what the empty string at the end of this case stands for.
             c.SetSharedMesh(Cube(6, {kInf, 1.0f, 1.0f}));
             return c;
         },
         ""},
        {"convex mesh body with one NaN vertex",
         [this]() -> Component& {
             GameObject& o = scene.CreateObject("Bad");
             o.transform().SetPosition({3.0f, 1.5f, 0.0f});
             MeshCollider& c = o.AddComponent<MeshCollider>();
             c.SetConvex(true);
             c.SetSharedMesh(Cube(6, {kNaN, 1.0f, 1.0f}));
             Body(o);
             return c;
         },
         ""},
        {"body under the ball with a NaN bounciness",
         [this]() -> Component& {
             // The box fills y 0 to 0.5 right under the ball. As it is to be left out of the
             // world, the ball must come to rest on the floor at 0.25, not on the box at 0.75.
             GameObject& o = Box("Bad", {0.0f, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f});
             o.GetComponent<Collider>()->bounciness = kNaN;
             Body(o);
             return *o.GetComponent<Collider>();
         },
         "bounciness is not a number"},
        {"body under the ball with a NaN friction",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {0.0f, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f});
             o.GetComponent<Collider>()->friction = kNaN;
             Body(o);
             return *o.GetComponent<Collider>();
         },
         "friction is not a number"},
        {"body of infinite mass",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {2.0f, 0.5f, 0.0f});
             Body(o).mass = kInf;
             // The fault lies in the body's own value, so the body is returned and its error is
             // read, not the collider's.
             return *o.GetComponent<Rigidbody>();
         },
         "mass inf"},
        {"body with a NaN drag",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {2.0f, 0.5f, 0.0f});
             Body(o).drag = kNaN;
             return *o.GetComponent<Rigidbody>();
         },
         "drag is not a number"},
        {"body whose object is at a NaN position",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {kNaN, 0.5f, 0.0f});
             return Body(o);
         },
         "position"},
        {"kinematic body teleported to an infinite position",
         [this]() -> Component& {
             GameObject& o = Box("Bad", {2.0f, 0.5f, 0.0f});
             Rigidbody& rb = Body(o);
             // Set before the step, so the body is already kinematic when first stepped and the
             // later move acts as a teleport of a kinematic body.
             rb.isKinematic = true;
             StepPhysics();
             o.transform().SetPosition({-kInf, 0.5f, 0.0f});
             return rb;
         },
         "position (-inf"},
        {"part of a body at a NaN place within it",
         [this]() -> Component& {
             GameObject& cart = scene.CreateObject("Cart");
             cart.transform().SetPosition({2.0f, 0.5f, 0.0f});
             Body(cart);
             GameObject& wheel = Ball("Bad", {2.0f, 0.5f, 0.0f});
             wheel.transform().SetParent(&cart.transform());
             // This must follow SetParent: a local position set earlier would not have been
             // relative to the cart. The cart itself keeps good values, and the error is expected
             // on the wheel's collider, which is the object named 'Bad'.
             wheel.transform().SetLocalPosition({0.0f, kNaN, 0.0f});
             return *wheel.GetComponent<Collider>();
         },
         "place within its body"},
    };
    // Bullet's broad phase is a tree whose shape depends on the order things come in: the bad
    // object is made first, between the floor and the ball, and last.
    for (const int order : {0, 1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", made " + std::to_string(order) + " of 0..2");
            // Each value of order matches exactly one of the three places that call make, so the
            // pointer is set by the time it is read below.
            Component* bad = order == 0 ? &c.make() : nullptr;
            Floor(0.0f);
            if (order == 1) bad = &c.make();
            GameObject& ball = Ball("Ball", {0.0f, 1.0f, 0.0f});
            Body(ball);
            if (order == 2) bad = &c.make();
            StepPhysics(100);
            ExpectBallLands(ball);

            std::string error;
            // The error is read from whichever of the two types the component turns out to be. A
            // component of neither type would leave the text empty and fail the cases that expect
            // a message.
            if (auto* collider = dynamic_cast<Collider*>(bad)) error = collider->error();
            if (auto* body = dynamic_cast<Rigidbody*>(bad)) error = body->error();
            // This tests the first character, so an empty string takes the else branch.
            if (*c.refused) {
                EXPECT_NE(error.find(c.refused), std::string::npos) << error;
                EXPECT_NE(error.find("'Bad'"), std::string::npos) << error;
            } else {
                EXPECT_EQ(error, "");
                // The cast is sound because only the two mesh cases have an empty `refused`, and
                // both return a MeshCollider. The seven good corners span 2 on x and y, so a limit
                // of 3 passes them but not a box stretched by the bad corner.
                const Bounds box = static_cast<Collider*>(bad)->bounds();
                EXPECT_TRUE(IsFinite(box.size) && box.size.x < 3.0f && box.size.y < 3.0f)
                    << "a shape of its finite points only";
            }
            // All cases share the scene. Without this, the next case would start among the old
            // floor, ball and bad object, and its result would prove nothing.
            for (GameObject* o : scene.roots()) scene.Destroy(o);
            scene.FlushDestroyed();
        }
    }
}

TEST_F(BadValueTest, MendedValueBringsTheColliderBackAndIsToldOnce) {
    Floor(0.0f);
    GameObject& shelf = Box("Shelf", {kNaN, 1.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
    Collider& collider = *shelf.GetComponent<Collider>();
    GameObject& ball = Ball("Ball", {0.0f, 2.0f, 0.0f});
    // The ball hangs at 2 m while the shelf is out of the world; its gravity is switched on below
    // only after the shelf has been mended. Otherwise it would fall past during the first ten
    // steps.
    Body(ball, false);

    ::testing::internal::CaptureStderr();
    StepPhysics(10);
    const std::string told = ::testing::internal::GetCapturedStderr();
    // Ten steps but a single line of output: the error is told once, not again at each step.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("'Shelf'"), std::string::npos) << told;
    // A find result of 0 means the output begins with this text, so the log and error() must
    // agree. It has to be compared before the position is mended, as that clears the error.
    EXPECT_EQ(told.find("physics: " + collider.error()), 0u) << told;

    shelf.transform().SetPosition({0.0f, 1.0f, 0.0f});
    // No step lies between the move and this check, so the error must already be gone when it is
    // asked for.
    EXPECT_EQ(collider.error(), "");
    ball.GetComponent<Rigidbody>()->useGravity = true;
    StepPhysics(100);
    // The shelf's centre is at 1.0 and it is 0.2 thick, so its top is at 1.1; the ball's centre
    // rests 0.25 above that.
    EXPECT_NEAR(ball.transform().position().y, 1.1f + 0.25f, 0.02f) << "on the shelf";
}

TEST_F(BadValueTest, PairsOfASideKeptOutEndAtTheNextStep) {
    struct Case {
        const char* name;
        // Both objects are passed so that a case can spoil either side of the pair, the trigger or
        // the body.
        void (*spoil)(GameObject& gate, GameObject& ball);
    };
    const Case cases[] = {
        {"trigger moved to a NaN position",
         [](GameObject& gate, GameObject&) {
             gate.transform().SetPosition({kNaN, 0, 0});
         }},
        {"body given an infinite mass",
         [](GameObject&, GameObject& ball) { ball.GetComponent<Rigidbody>()->mass = kInf; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, glm::vec3(2.0f));
        GameObject& ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
        // With no gravity the ball stays inside the gate, so an exit can come only from the
        // spoiled value and not from the ball falling out.
        Body(ball, false);
        StepPhysics();
        ASSERT_EQ(LogOf(gate), (Log{"enter Ball"}));
        c.spoil(gate, ball);
        StepPhysics();
        EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"}));
        // The extra steps would show a repeated exit, or a new enter, if the pair were still being
        // tracked.
        StepPhysics(3);
        EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"})) << "and nothing more";
        DestroyNow({&gate, &ball});
    }
}

TEST_F(BadValueTest, CallsThatWouldHandBulletANonFiniteValueAreRefused) {
    // A box under the ball: had any of these got through, it would pass its NaN to the ball.
    struct Case {
        const char* name;
        void (*call)(Rigidbody&);
    };
    const Case cases[] = {
        {"SetVelocity",
         [](Rigidbody& rb) {
             rb.SetVelocity({kInf, 0.0f, 0.0f});
         }},
        {"SetAngularVelocity",
         [](Rigidbody& rb) {
             rb.SetAngularVelocity({0.0f, kNaN, 0.0f});
         }},
        {"AddForce impulse",
         [](Rigidbody& rb) {
             rb.AddForce({-kInf, 0, 0}, ForceMode::Impulse);
         }},
        {"AddForce",
         [](Rigidbody& rb) {
             rb.AddForce({kNaN, 0.0f, 0.0f});
         }},
        {"AddForce whose mass-scaled value overflows",
         [](Rigidbody& rb) {
             // The value is finite as given, but with the mass of 10 set below the force would be
             // 3e39, above the float limit of about 3.4e38. The refusal therefore has to look at
             // the scaled value, not just the argument.
             rb.AddForce({-3e38f, 0.0f, 0.0f}, ForceMode::Acceleration);
         }},
        {"AddTorque",
         [](Rigidbody& rb) {
             rb.AddTorque({0.0f, kInf, 0.0f});
         }},
        {"AddForceAtPosition at an infinite point",
         [](Rigidbody& rb) {
             rb.AddForceAtPosition({1.0f, 0.0f, 0.0f}, {0.0f, kInf, 0.0f});
         }},
        {"MovePosition",
         [](Rigidbody& rb) {
             rb.MovePosition({kNaN, 0.0f, 0.0f});
         }},
        {"MoveRotation", [](Rigidbody& rb) { rb.MoveRotation(glm::quat(kNaN, 0, 0, 0)); }},
    };
    for (const bool built : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (built ? ", body built" : ", body not built yet"));
            Floor(0.0f);
            GameObject& ball = Ball("Ball", {0.0f, 1.0f, 0.0f});
            Body(ball);
            GameObject& bad = Box("Bad", {0.0f, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f});
            Rigidbody& rb = Body(bad);
            rb.mass = 10.0f;
            // Zero steps leave the body as it was just added, so the call meets it before any
            // physics has run. Both states must refuse the value in the same way.
            StepPhysics(built ? 30 : 0);  // the ball resting on the box
            try {
                c.call(rb);
                // Reached only if the call returned normally. It records the failure without
                // throwing, so the remaining cases still run.
                ADD_FAILURE() << "no error";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("'Bad'"), std::string::npos) << e.what();
            }
            StepPhysics(100);
            // Here the bad object must stay in the world, as the refused call should have changed
            // nothing: the box's top is at 0.25 + 0.25 = 0.5, and the ball rests 0.25 above it.
            ExpectBallLands(ball, 0.75f);
            EXPECT_TRUE(IsFinite(bad.transform().position()));
            EXPECT_TRUE(IsFinite(rb.velocity()));
            for (GameObject* o : scene.roots()) scene.Destroy(o);
            scene.FlushDestroyed();
        }
    }
    EXPECT_THROW(world().SetGravity({0.0f, kNaN, 0.0f}), std::invalid_argument);
    // The refused gravity must not be stored even in part: x and z were finite, yet the whole
    // earlier vector has to remain.
    EXPECT_EQ(world().gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
}

TEST_F(BadValueTest, PushTooLargeForTheMassStopsTheBodyInstead) {
    // Finite, but on a body of 0.1 g a velocity beyond any float: the body is stopped at the
    // next step rather than hand an infinity to the ball resting on it.
    struct Case {
        const char* name;
        void (*push)(Rigidbody&);
    };
    const Case cases[] = {
        {"impulse",
         [](Rigidbody& rb) {
             rb.AddForce({3e38f, 0, 0}, ForceMode::Impulse);
         }},
        {"force",
         [](Rigidbody& rb) {
             rb.AddForce({0, 0, -3e38f});
         }},
        {"torque impulse",
         [](Rigidbody& rb) {
             rb.AddTorque({0, 3e38f, 0}, ForceMode::Impulse);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floor(0.0f);
        GameObject& ball = Ball("Ball", {0.0f, 1.0f, 0.0f});
        Body(ball);
        GameObject& bad = Box("Bad", {0.0f, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f});
        Rigidbody& rb = Body(bad);
        // The tiny mass is what causes the overflow. For the impulse, 3e38 / 1e-4 = 3e42, which no
        // float can hold although the argument itself is finite.
        rb.mass = 1e-4f;
        StepPhysics(30);
        // The push is made before the capture starts and is not expected to throw. What is
        // captured is thus only what the following step reports.
        c.push(rb);
        ::testing::internal::CaptureStderr();
        StepPhysics();
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("'Bad'"), std::string::npos) << told;
        EXPECT_TRUE(IsFinite(rb.velocity()));
        // Being finite is not enough, since a huge but finite speed would still fling the box
        // away. A speed below 1 shows that the push was dropped.
        EXPECT_LT(glm::length(rb.velocity()), 1.0f) << "stopped";
        StepPhysics(60);
        const glm::vec3 p = ball.transform().position();
        ASSERT_TRUE(IsFinite(p));
        // The ball may end on the box or on the floor, so only a lower bound is checked. It lies
        // just under 0.25, the height of the ball's centre when it rests on the floor.
        EXPECT_GT(p.y, 0.2f) << "not through the floor";
        EXPECT_TRUE(IsFinite(bad.transform().position()));
        for (GameObject* o : scene.roots()) scene.Destroy(o);
        scene.FlushDestroyed();
    }
}

TEST_F(BadValueTest, FrictionAndBouncinessAreHeldToZeroToOne) {
    // Out of range behaves as the nearer end: a box sliding with friction 7 stops where one
    // with 1 does, one with -2 slides as if frictionless; a ball of bounciness 10 comes back no
    // higher than it fell from.
    auto slide = [this](float friction) {
        GameObject& floor = Floor(0.0f);
        // Floor and box get the same value, so the result depends on this one number however the
        // two are combined.
        floor.GetComponent<Collider>()->friction = friction;
        GameObject& box = Box("Crate", {0.0f, 0.5f, 0.0f});
        box.GetComponent<Collider>()->friction = friction;
        Body(box).SetVelocity({3.0f, 0.0f, 0.0f});
        StepPhysics(60);
        // The box starts at x = 0, so its final x is the distance it slid.
        const float x = box.transform().position().x;
        // Both are removed so that each call starts from the same empty place. The near-exact
        // comparisons below depend on two runs being alike.
        DestroyNow({&floor, &box});
        return x;
    };
    EXPECT_FLOAT_EQ(slide(7.0f), slide(1.0f));
    EXPECT_FLOAT_EQ(slide(-2.0f), slide(0.0f));
    // Without this, the two equalities above would also hold if friction were ignored altogether.
    EXPECT_GT(slide(0.0f), slide(1.0f) + 0.5f) << "friction makes a difference at all";

    GameObject& floor = Floor(0.0f);
    floor.GetComponent<Collider>()->bounciness = 10.0f;
    GameObject& ball = Ball("Ball", {0.0f, 2.0f, 0.0f});
    ball.GetComponent<Collider>()->bounciness = 10.0f;
    Body(ball);
    float highest = 0.0f;
    bool fell = false;
    for (int i = 0; i < 200; ++i) {
        StepPhysics();
        const float y = ball.transform().position().y;
        // Stays true once the ball has come near the floor. Heights count only from then on;
        // otherwise the 2 m it starts from would pass for a bounce.
        fell = fell || y < 0.5f;
        if (fell) highest = std::max(highest, y);
    }
    EXPECT_TRUE(fell);
    EXPECT_GT(highest, 1.5f) << "it does bounce";
    // The ball was dropped from 2.0, so this allows 0.05 for the error of the simulation. A
    // bounciness really applied as 10 would send it far higher.
    EXPECT_LT(highest, 2.05f) << "but gains nothing";
}

}  // namespace
}  // namespace engine::testing
