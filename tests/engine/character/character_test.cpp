// The walking capsule against real colliders: walls stop it and it slides along them, small
// steps are climbed and tall ones are not, it stays upright, freezing and forbidding stop it,
// and moves follow the camera's view.

#include "engine/character/character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/character/character_movement.h"
#include "engine/character/character_run.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/physics/capsule_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Walkers are put among fixture boxes, driven for a set time and judged by where they end up. They
// are driven in two ways: Walk switches off CharacterMovement and sets the velocity itself, while
// the freezing and running test presses a key and lets input pass through CharacterMovement. The
// step cases reuse the same walker over a table of ledge heights. CameraRelative and MoveInput are
// also called directly, without a walker, to check directions and limits on their own.
class CharacterTest : public PhysicsTest {
protected:
    GameObject& Worker(const glm::vec3& feet) {
        GameObject& o = scene.CreateObject("Worker");
        o.transform().SetPosition(feet);
        Character& c = o.AddComponent<Character>();
        CapsuleCollider& shape = o.AddComponent<CapsuleCollider>();
        // The collider takes its size from the character, so the shape other bodies meet matches
        // the one the character walks with.
        shape.radius = c.radius;
        shape.height = c.height;
        shape.center = {0.0f, c.height * 0.5f, 0.0f};
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        o.AddComponent<CharacterMovement>();
        o.AddComponent<CharacterRun>();
        return o;
    }
    // The result is dereferenced unchecked, so the object must have a Character, as those made by
    // Worker do.
    static Character& Of(GameObject& o) { return *o.GetComponent<Character>(); }

    /// Walks with a constant velocity for `seconds`.
    void Walk(GameObject& o, const glm::vec3& velocity, float seconds) {
        // It stays disabled afterwards, so a test that calls this can't go on to drive the same
        // walker by input.
        o.GetComponent<CharacterMovement>()->SetEnabled(false);  // the test drives it
        // Frames last 0.02 s, so 50 make a second; a fraction of a frame is dropped.
        for (int i = 0; i < static_cast<int>(seconds * 50.0f); ++i) {
            Of(o).SetWalkVelocity(velocity);
            StepFrames(1, 0.02f);
        }
    }
};

TEST_F(CharacterTest, StandsOnTheGroundAndDoesNotFallThrough) {
    Floor();
    // Starts half a metre up, so it has to come down and land rather than merely stay where it was
    // put.
    GameObject& w = Worker({0.0f, 0.5f, 0.0f});
    StepFrames(100, 0.02f);
    EXPECT_NEAR(w.transform().position().y, 0.0f, 0.03f);
    EXPECT_TRUE(Of(w).grounded());
}

TEST_F(CharacterTest, AWallStopsItAndItSlidesAlongTheWall) {
    Floor();
    // A wall across x = 2, from z = -5 to 5.
    Box("Wall", {2.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 10.0f});
    GameObject& w = Worker({0.0f, 0.0f, 0.0f});
    // Straight at the wall: stops at its face, less the radius.
    Walk(w, {3.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_LE(w.transform().position().x, 2.0f - Of(w).radius + 0.02f);
    // The lower bound proves that it reached the wall. Unhindered, 3 m/s for 2 s would have
    // carried it to x = 6.
    EXPECT_GT(w.transform().position().x, 2.0f - Of(w).radius - 0.1f);
    // At an angle: blocked across, carries on along it.
    const float zBefore = w.transform().position().z;
    Walk(w, {3.0f, 0.0f, 3.0f}, 1.0f);
    EXPECT_LE(w.transform().position().x, 2.0f - Of(w).radius + 0.02f);
    // A free slide covers 3 m in the second, and the wall reaches z = 5, so the walker does not
    // run off its end. The bound of 2 allows some loss to contact.
    EXPECT_GT(w.transform().position().z - zBefore, 2.0f);
}

TEST_F(CharacterTest, FitsWhereThereIsRoomAboveItsStep) {
    Floor();
    // Heights here are centres: the kerb's top is at 0.2 and the beam's underside at 1.5.
    Box("Kerb", {5.0f, 0.1f, 0.0f}, {2.0f, 0.2f, 2.0f});
    Box("Wall", {10.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f});
    Box("Beam", {15.0f, 1.6f, 0.0f}, {2.0f, 0.2f, 2.0f});
    GameObject& w = Worker({0.0f, 0.0f, 0.0f});
    StepFrames(2, 0.02f);
    EXPECT_TRUE(Of(w).FitsAt({0.0f, 0.0f, 0.0f})) << "on the floor; its own capsule is there too";
    EXPECT_TRUE(Of(w).FitsAt({5.0f, 0.0f, 0.0f})) << "a kerb underfoot is stepped on";
    EXPECT_FALSE(Of(w).FitsAt({10.0f, 0.0f, 0.0f})) << "inside a wall";
    // The wall's near face is at 9.5. Standing one radius short of it would just touch, and the
    // extra 0.05 pushes the capsule in.
    EXPECT_FALSE(Of(w).FitsAt({10.0f - 0.5f - Of(w).radius + 0.05f, 0.0f, 0.0f})) << "in its face";
    EXPECT_FALSE(Of(w).FitsAt({15.0f, 0.0f, 0.0f})) << "under a beam lower than its head";
    // A position that is not a number has to be refused, not passed as free because no overlap was
    // found.
    EXPECT_FALSE(Of(w).FitsAt({0.0f, std::nanf(""), 0.0f}));
    // Nowhere near a free place that can be seen: where it was asked.
    EXPECT_EQ(Of(w).FreePlaceNear({10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, nullptr, 0.0f),
              glm::vec3(10.0f, 0.0f, 0.0f));
    // Seen from the origin, the place found must be free and on the near side; a free spot behind
    // the wall would not do.
    const glm::vec3 out = Of(w).FreePlaceNear({10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, nullptr);
    EXPECT_TRUE(Of(w).FitsAt(out));
    EXPECT_LT(out.x, 10.0f) << "on the side it is seen from";
}

struct StepCase {
    float ledge;
    bool climbed;
};

class CharacterStepTest : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterStepTest, ClimbsOnlySmallSteps) {
    const StepCase c = GetParam();
    Floor();
    // A platform whose top is at `ledge`, starting at x = 1.
    Box("Ledge", {4.0f, c.ledge * 0.5f, 0.0f}, {6.0f, c.ledge, 6.0f});
    GameObject& w = Worker({0.0f, 0.0f, 0.0f});
    StepFrames(5, 0.02f);
    // On open floor this would reach x = 4. The ledge begins at x = 1, so passing 2.5 at the
    // ledge's height means that it climbed and walked on.
    Walk(w, {2.0f, 0.0f, 0.0f}, 2.0f);
    const glm::vec3 p = w.transform().position();
    if (c.climbed) {
        EXPECT_GT(p.x, 2.5f);
        EXPECT_NEAR(p.y, c.ledge, 0.03f);
    } else {
        // Being short of the edge and still at floor height rules out both pushing into the
        // platform and a partial climb.
        EXPECT_LT(p.x, 1.0f);
        EXPECT_NEAR(p.y, 0.0f, 0.03f);
    }
}

// The cases place the limit between 0.25 and 0.6; a change to the character's step height has to
// stay in that range or these values must follow.
INSTANTIATE_TEST_SUITE_P(Ledges, CharacterStepTest,
                         ::testing::Values(StepCase{0.15f, true}, StepCase{0.25f, true},
                                           StepCase{0.6f, false}, StepCase{1.5f, false}));

TEST_F(CharacterTest, StaysUprightAndFacesWhereItWalks) {
    Floor();
    Box("Wall", {0.0f, 1.0f, -3.0f}, {10.0f, 2.0f, 1.0f});
    GameObject& w = Worker({0.0f, 0.0f, 0.0f});
    // A ball thrown hard at it, then a walk into the wall and along it.
    GameObject& ball = Ball("Ball", {3.0f, 1.0f, 0.0f});
    Body(ball, false).SetVelocity({-20.0f, 0.0f, 0.0f});
    // The wall's near face is at z = -2.5, so the walk toward -z is soon blocked and only the +x
    // part is left.
    Walk(w, {1.0f, 0.0f, -3.0f}, 2.0f);
    const glm::vec3 up = w.transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    // Facing along the wall now (+x), the way it was sliding.
    Walk(w, {2.0f, 0.0f, 0.0f}, 0.5f);
    // A dot product above 0.99 allows about 8 degrees off the walking direction.
    EXPECT_GT(glm::dot(w.transform().forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 0.99f);
}

TEST_F(CharacterTest, ADynamicCarStopsItToo) {
    Floor();
    GameObject& car = Box("Car", {3.0f, 0.8f, 0.0f}, {2.0f, 1.2f, 4.0f});
    Body(car).mass = 1000.0f;
    GameObject& w = Worker({0.0f, 0.0f, 0.0f});
    Walk(w, {3.0f, 0.0f, 0.0f}, 2.0f);
    // The car's near face starts at x = 2, while a free walk would end at 6. Comparing the
    // walker's centre leaves its radius as slack for a slightly shoved car.
    EXPECT_LT(w.transform().position().x, 2.0f);
}

TEST_F(CharacterTest, FrozenOrForbiddenItDoesNotMoveAndRunningIsFaster) {
    Floor();
    GameObject& w = Worker({0.0f, 0.0f, 0.0f});
    StepFrames(5, 0.02f);
    // The key stays down for the whole test, so each later stop or start comes from the call just
    // before it, not from the input.
    Input::Of(scene).Press(Key::W);
    // Each call advances the scene and measures from wherever the last one ended, so the order of
    // the checks matters.
    auto distance = [&](float seconds) {
        const glm::vec3 start = w.transform().position();
        StepFrames(static_cast<int>(seconds * 50.0f), 0.02f);
        return glm::length(w.transform().position() - start);
    };
    const float walked = distance(1.0f);
    EXPECT_NEAR(walked, 2.5f, 0.15f);
    w.GetComponent<CharacterRun>()->RunStart();
    EXPECT_NEAR(distance(1.0f), 5.0f, 0.2f);
    // Running ends here so that the later checks start again from the walking speed.
    w.GetComponent<CharacterRun>()->RunStop();
    Of(w).Freeze();
    EXPECT_LT(distance(0.5f), 1e-4f);
    Of(w).Unfreeze();
    w.GetComponent<CharacterMovement>()->Forbid();
    EXPECT_LT(distance(0.5f), 1e-4f);
    w.GetComponent<CharacterMovement>()->Permit();
    // Half a second at 2.5 m/s is 1.25 m, so 1.0 shows that walking resumed without demanding the
    // exact distance.
    EXPECT_GT(distance(0.5f), 1.0f);
    // Control given to another object: this one stands.
    GameObject& car = scene.CreateObject("Car");
    // The key is still pressed, but the move input now belongs to the car, so the walker must read
    // none of it.
    MoveInput::Of(scene).Hold(&car);
    EXPECT_LT(distance(0.5f), 1e-3f);
    MoveInput::Of(scene).Hold(&w);
    EXPECT_GT(distance(0.5f), 1.0f);
}

TEST_F(CharacterTest, AFrozenCharacterCanHideItsModel) {
    GameObject& w = Worker({0.0f, 0.0f, 0.0f});
    GameObject& look = scene.CreateObject("Look");
    look.transform().SetParent(&w.transform());
    Of(w).model = &look;
    Of(w).hideModelWhenFrozen = true;
    // No frame is stepped between these calls and the checks, so the model has to be hidden and
    // shown at once.
    Of(w).Freeze();
    EXPECT_FALSE(look.activeSelf());
    Of(w).Unfreeze();
    EXPECT_TRUE(look.activeSelf());
}

struct ViewCase {
    const char* name;
    glm::vec3 cameraForward;  // where the camera looks
    glm::vec2 move;
    glm::vec3 expected;
};

TEST_F(CharacterTest, MovesAreRelativeToWhereTheCameraLooksOnTheGround) {
    // Forward is the camera's look flattened onto the ground and brought back to length 1: (0,
    // -0.8, 0.6) becomes (0, 0, 1), not 0.6 of it. The half push must keep its strength. Looking
    // along +z, right is -x, so (-0.5, -0.5) gives (0.5, 0, -0.5).
    const ViewCase cases[] = {
        {"looking -z, forward", {0, 0, -1}, {0, 1}, {0, 0, -1}},
        {"looking -z, right", {0, 0, -1}, {1, 0}, {1, 0, 0}},
        {"looking +x, forward", {1, 0, 0}, {0, 1}, {1, 0, 0}},
        {"looking +x, right", {1, 0, 0}, {1, 0}, {0, 0, 1}},
        {"looking down at +z, forward", {0, -0.8f, 0.6f}, {0, 1}, {0, 0, 1}},
        {"looking +z, back left at half", {0, 0, 1}, {-0.5f, -0.5f}, {0.5f, 0, -0.5f}},
    };
    for (const ViewCase& c : cases) {
        Transform& eye = scene.CreateObject(c.name).transform();
        eye.SetRotation(glm::quatLookAt(glm::normalize(c.cameraForward), glm::vec3(0, 1, 0)));
        const glm::vec3 got = CameraRelative(c.move, &eye);
        EXPECT_NEAR(glm::length(got - c.expected), 0.0f, 1e-4f) << c.name;
    }
    // With no camera the world's own axes are used, and forward is -z.
    EXPECT_NEAR(glm::length(CameraRelative({0, 1}, nullptr) - glm::vec3(0, 0, -1)), 0.0f, 1e-6f);
}

TEST(MoveInputTest, DevicesAddUpWithinTheUnitCircle) {
    auto clock = std::make_shared<ManualClock>();
    Scene scene{clock};
    GameObject& a = scene.CreateObject("A");
    MoveInput& move = MoveInput::Of(scene);
    Input::Of(scene).Press(Key::W);
    Input::Of(scene).Press(Key::Right);
    EXPECT_NEAR(glm::length(move.Read(scene, a)), 1.0f, 1e-5f);
    // The two keys sum to (1, 1), which is scaled to about (0.707, 0.707). Equal parts show that
    // the direction survives the limit.
    EXPECT_NEAR(move.Read(scene, a).x, move.Read(scene, a).y, 1e-5f);
    // Devices add up, so held keys would otherwise mix into the joystick readings below.
    Input::Of(scene).ReleaseAll();
    move.SetJoystick({3.0f, 0.0f});
    EXPECT_NEAR(move.Read(scene, a).x, 1.0f, 1e-5f);
    move.SetJoystick({NAN, 0.0f});
    move.SetAxis({0.0f, -0.4f});
    // The axis alone must come through: the NaN stick adds nothing, and the earlier push of 3 does
    // not linger.
    EXPECT_NEAR(glm::length(move.Read(scene, a) - glm::vec2(0.0f, -0.4f)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(MoveInputTest, ADragUpTheScreenIsForwardAndLettingGoCentres) {
    auto clock = std::make_shared<ManualClock>();
    Scene scene{clock};
    MoveInput& move = MoveInput::Of(scene);
    move.BeginDrag({100.0f, 600.0f}, 50.0f);
    // Screen y grows downward, so 575 - 600 = -25, divided by the radius of 50 and flipped, gives
    // 0.5 forward.
    move.Drag({100.0f, 575.0f});  // half the radius up
    EXPECT_NEAR(glm::length(move.joystick() - glm::vec2(0.0f, 0.5f)), 0.0f, 1e-5f);
    // 300 pixels are six radii, cut to a length of 1.
    move.Drag({400.0f, 600.0f});  // far right: held at full deflection
    EXPECT_NEAR(glm::length(move.joystick() - glm::vec2(1.0f, 0.0f)), 0.0f, 1e-5f);
    move.EndDrag();
    EXPECT_EQ(move.joystick(), glm::vec2(0.0f));
    // With the drag still active this would be full forward, since it lies two radii above the
    // start point.
    move.Drag({100.0f, 500.0f});  // no drag: nothing
    EXPECT_EQ(move.joystick(), glm::vec2(0.0f));
}

}  // namespace
}  // namespace engine::testing
