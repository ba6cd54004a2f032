// The stock AI blocks under a brain: walking toward the target (and arriving on real ground),
// turning toward it, and the distance decision's comparisons; each leaves things alone without
// a target.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/character/ai_action_move_towards_target.h"
#include "engine/character/ai_action_rotate_towards_target.h"
#include "engine/character/ai_brain.h"
#include "engine/character/ai_decision_distance_to_target.h"
#include "engine/character/character.h"
#include "engine/character/character_movement.h"
#include "engine/input/move_input.h"
#include "engine/physics/capsule_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Every brain test follows one path: a block is added to an object, the brain gets a target,
// frames are stepped, and the result is read from the movement component, the character or a
// transform. The move action only writes a wanted direction into CharacterMovement, which turns it
// into the character's walk velocity, so the two halves are tested apart and then together on a
// floor. The distance decision is asked directly, with no state around it. Yaw gives the signed
// heading that the turning tests compare.
float Yaw(const Transform& t) {
    const glm::vec3 f = t.forward();
    // Zero is facing -z and positive turns toward -x, so facing +x reads -90. Facing +z may read
    // as 180 or -180.
    return glm::degrees(std::atan2(-f.x, -f.z));
}

class AIStockBlocksTest : public PhysicsTest {
protected:
    // Declaration order matters: the brain is added to npc while the fixture is being built, so
    // npc has to be initialised first.
    GameObject& npc = scene.CreateObject("Npc");
    AIBrain& brain = npc.AddComponent<AIBrain>();
    GameObject& target = scene.CreateObject("Target");

    template <class T>
    T& OneStateWith() {
        T& block = npc.AddComponent<T>();
        // A decision is not an AIAction, so its address must not even be compiled into a state's
        // action list. Such a block is only created and given the target, and the test calls it
        // itself. For an action, "Go" comes first because the tests step frames without choosing a
        // state, and the empty "Idle" gives them somewhere to leave to.
        if constexpr (std::is_base_of_v<AIAction, T>)
            brain.states = {AIState{"Go", {&block}, {}}, AIState{"Idle", {}, {}}};
        brain.target = &target;
        return block;
    }
};

TEST_F(AIStockBlocksTest, MoveWalksTowardTheTargetStopsWithinReachAndOnExit) {
    CharacterMovement& movement = npc.AddComponent<CharacterMovement>();
    AIActionMoveTowardsTarget& move = OneStateWith<AIActionMoveTowardsTarget>();
    move.minimumDistance = 1.0f;
    // The flat offset (3, -4) has length 5, which gives the direction (0.6, 0, -0.8). Counting the
    // height of 5 would tilt and shorten it.
    target.transform().SetPosition({3.0f, 5.0f, -4.0f});  // height does not count
    StepFrames(1);
    // An assertion that ends the test, since the next line dereferences the optional.
    ASSERT_TRUE(movement.wantedDirection());
    EXPECT_NEAR(glm::distance(*movement.wantedDirection(), glm::vec3(0.6f, 0.0f, -0.8f)), 0.0f,
                1e-5f);
    target.transform().SetPosition({0.0f, 0.0f, -1.0f});  // exactly the minimum distance away
    StepFrames(1);
    // Arrival writes a zero vector rather than clearing the direction. A cleared one would hand
    // control back to the move input.
    EXPECT_EQ(*movement.wantedDirection(), glm::vec3(0.0f));
    target.transform().SetPosition({0.0f, 0.0f, 9.0f});
    StepFrames(1);
    EXPECT_EQ(*movement.wantedDirection(), glm::vec3(0.0f, 0.0f, 1.0f));
    // No frame is stepped after this, so the zero has to come from leaving the state itself;
    // otherwise the walker would keep going along +z.
    brain.TransitionToState("Idle");
    EXPECT_EQ(*movement.wantedDirection(), glm::vec3(0.0f));
}

TEST_F(AIStockBlocksTest, AWantedDirectionStandsInForTheMoveInputUntilCleared) {
    Floor();
    Character& character = npc.AddComponent<Character>();
    CharacterMovement& movement = npc.AddComponent<CharacterMovement>();
    MoveInput::Of(scene).SetAxis({1.0f, 0.0f});  // the player pushes right
    const float speed = movement.walkSpeed;
    struct Step {
        const char* what;
        std::optional<glm::vec3> wanted;  // none: cleared
        glm::vec3 velocity;
    };
    // The steps share one character and run in order, with the axis held right throughout. For
    // "wanted", (0, 7, -3) loses its height, is cut from length 3 to 1 and is multiplied by the
    // walk speed. "stand still" must beat the held input, and "cleared" must let it through again.
    const Step steps[] = {
        {"input", std::nullopt, {speed, 0.0f, 0.0f}},
        {"wanted", glm::vec3(0.0f, 7.0f, -3.0f), {0.0f, 0.0f, -speed}},  // flat, at most full
        {"stand still", glm::vec3(0.0f), glm::vec3(0.0f)},
        {"cleared", std::nullopt, {speed, 0.0f, 0.0f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.wanted)
            movement.SetWantedDirection(*step.wanted);
        else
            movement.ClearWantedDirection();
        StepPhysics();
        EXPECT_NEAR(glm::distance(character.walkVelocity(), step.velocity), 0.0f, 1e-5f);
    }
}

TEST_F(AIStockBlocksTest, WithoutATargetMoveAndRotateLeaveTheCharacterAlone) {
    CharacterMovement& movement = npc.AddComponent<CharacterMovement>();
    AIActionMoveTowardsTarget& move = npc.AddComponent<AIActionMoveTowardsTarget>();
    AIActionRotateTowardsTarget& turn = npc.AddComponent<AIActionRotateTowardsTarget>();
    turn.instant = true;
    // The state is built by hand because OneStateWith would also set a target.
    brain.states = {AIState{"Go", {&move, &turn}, {}}};
    // A direction and a rotation that are not the defaults, so that an action writing zero or
    // turning to a default heading would show up.
    movement.SetWantedDirection({1.0f, 0.0f, 0.0f});
    npc.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    StepFrames(5);
    EXPECT_EQ(*movement.wantedDirection(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(Yaw(npc.transform()), 30.0f, 1e-3f);
}

TEST_F(AIStockBlocksTest, RotateTurnsAtItsSpeedOrAtOnceAboutTheVerticalOnly) {
    struct Case {
        bool instant;
        float expectedYaw;  // after 0.5 s toward a target at -90 degrees
    };
    // A new object for each case starts at yaw 0, so the turn of the first case does not carry
    // into the second.
    for (const Case c : {Case{false, -45.0f}, Case{true, -90.0f}}) {
        SCOPED_TRACE(c.instant);
        GameObject& o = scene.CreateObject("Turner");
        AIBrain& b = o.AddComponent<AIBrain>();
        AIActionRotateTowardsTarget& turn = o.AddComponent<AIActionRotateTowardsTarget>();
        turn.turnSpeed = 90.0f;
        turn.instant = c.instant;
        b.states = {AIState{"Turn", {&turn}, {}}};
        b.target = &target;
        target.transform().SetPosition({5.0f, 3.0f, 0.0f});  // to the right, and above
        // 25 frames of 0.02 s make 0.5 s, and 90 degrees per second over that time gives 45
        // degrees of the 90 needed.
        StepFrames(25, 0.02f);  // the first tick turns by one frame's worth
        EXPECT_NEAR(Yaw(o.transform()), c.expectedYaw, 1e-3f);
        // The target is 3 above, so a turn that aimed straight at it would pitch the object and
        // tip its up vector.
        EXPECT_NEAR(glm::dot(o.transform().up(), glm::vec3(0, 1, 0)), 1.0f, 1e-5f);
        scene.Destroy(&o);
    }
}

TEST_F(AIStockBlocksTest, RotateTurnsTheCharactersModelWhenItHasOne) {
    Character& character = npc.AddComponent<Character>();
    character.walks = false;
    // The model is a child, so turning npc would turn it too. That is why the root's own yaw is
    // checked as well.
    GameObject& model = scene.CreateObject("Model", &npc);
    character.model = &model;
    AIActionRotateTowardsTarget& turn = OneStateWith<AIActionRotateTowardsTarget>();
    turn.instant = true;
    target.transform().SetPosition({0.0f, 0.0f, 5.0f});
    StepFrames(1);
    // The target is directly behind, where either sign of a half turn is correct.
    EXPECT_NEAR(std::abs(Yaw(model.transform())), 180.0f, 1e-3f);
    EXPECT_NEAR(Yaw(npc.transform()), 0.0f, 1e-3f);
}

TEST_F(AIStockBlocksTest, TheDistanceDecisionComparesWithItsThresholdAndIsFalseWithoutTarget) {
    using enum AIDistanceComparison;
    struct Case {
        AIDistanceComparison mode;
        bool below, equal, above;  // answers at distances 2, 3 and 4 against a threshold of 3
    };
    const Case cases[] = {
        {Lower, true, false, false},   {LowerOrEqual, true, true, false},
        {Equal, false, true, false},   {GreaterOrEqual, false, true, true},
        {Greater, false, false, true},
    };
    AIDecisionDistanceToTarget& decision = OneStateWith<AIDecisionDistanceToTarget>();
    decision.distance = 3.0f;
    npc.transform().SetPosition({1.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        decision.comparison = c.mode;
        const bool expected[] = {c.below, c.equal, c.above};
        for (int i = 0; i < 3; ++i) {
            // The offset is purely vertical, so height counts here, unlike in the move action.
            // Distances of 2, 3 and 4 are exact in floating point, which lets Equal be tested
            // without a tolerance.
            target.transform().SetPosition({1.0f, 2.0f + static_cast<float>(i), 0.0f});
            EXPECT_EQ(decision.Decide(), expected[i]) << "distance " << 2 + i;
        }
    }
    // Each comparison is tried again, because a missing target treated as distance 0 would satisfy
    // Lower, and one treated as very far would satisfy Greater.
    brain.target = nullptr;
    for (const Case& c : cases) {
        decision.comparison = c.mode;
        EXPECT_FALSE(decision.Decide());
    }
}

TEST_F(AIStockBlocksTest, AWalkerOnRealGroundArrivesWithinReachAndStaysThere) {
    Floor();
    npc.transform().SetPosition({0.0f, 0.0f, 0.0f});
    Character& character = npc.AddComponent<Character>();
    CapsuleCollider& shape = npc.AddComponent<CapsuleCollider>();
    shape.radius = character.radius;
    shape.height = character.height;
    // The object's position is at its feet, so the capsule's centre is raised by half its height.
    shape.center = {0.0f, character.height * 0.5f, 0.0f};
    npc.AddComponent<Rigidbody>().isKinematic = true;
    npc.AddComponent<CharacterMovement>();
    AIActionMoveTowardsTarget& move = OneStateWith<AIActionMoveTowardsTarget>();
    move.minimumDistance = 0.5f;
    target.transform().SetPosition({6.0f, 0.0f, -3.0f});
    StepFrames(60 * 6);  // 6.7 m at 2.5 m/s takes under 3 s
    const glm::vec3 feet = npc.transform().position();
    const float reach = glm::distance(glm::vec2(feet.x, feet.z), glm::vec2(6.0f, -3.0f));
    EXPECT_LE(reach, move.minimumDistance);
    // At 2.5 m/s a step of 0.02 s covers 0.05 m, so the band from 0.4 to 0.5 leaves room for the
    // last step to overshoot the reach a little.
    EXPECT_GT(reach, move.minimumDistance - 0.1f);  // stopped on arrival, not walked through
    EXPECT_NEAR(feet.y, 0.0f, 0.03f);
    EXPECT_EQ(character.walkVelocity(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace engine::testing
