// The game's AI blocks under a real brain: walking to a point (running or not, on real ground),
// turning to and measuring to a point whatever the brain's own target, and the decision that
// asks whether the brain's target is switched on and on a given layer.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/character/ai_brain.h"
#include "engine/character/character.h"
#include "engine/character/character_movement.h"
#include "engine/character/character_run.h"
#include "engine/physics/capsule_collider.h"
#include "engine/scene/scene_loader.h"
#include "game/characters/ai_action_move_towards_point.h"
#include "game/characters/ai_action_rotate_towards_point.h"
#include "game/characters/ai_decision_distance_to_point.h"
#include "game/characters/ai_decision_target_is_enabled.h"
#include "game/characters/state_listener.h"
#include "game/game_types.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/data_folder.h"

namespace garage {
namespace {

using engine::AIBrain;
using engine::AIState;
using engine::GameObject;

// Builds an NPC with a brain, gives it states made of movement, turning and decision blocks, steps
// frames and checks what the blocks did. Blocks are added as components first and then listed by
// pointer in brain.states, after which the frames make the brain run them. SetUp points the
// brain's own target at a separate object, so a block that followed that target instead of its own
// point would give a visibly different result. The closing test builds the same kind of setup from
// a scene file.
class AIBlocksTest : public engine::testing::PhysicsTest {
protected:
    // These references are initialised in the order they are declared, so the NPC has to come
    // before the brain that is added to it.
    GameObject& npc = scene.CreateObject("Npc");
    AIBrain& brain = npc.AddComponent<AIBrain>();
    GameObject& point = scene.CreateObject("Point");
    GameObject& elsewhere = scene.CreateObject("Elsewhere");  // the brain's own target

    void SetUp() override { brain.target = &elsewhere; }
    // A frame lasts 0.02 s, so 50 frames make one second.
    void Frames(int count) { StepFrames(count, 0.02f); }

    // A walker with a capsule and a kinematic body, as the yard's characters are built.
    void MakeWalker() {
        // The character is added first because the capsule takes its size from it.
        engine::Character& c = npc.AddComponent<engine::Character>();
        engine::CapsuleCollider& shape = npc.AddComponent<engine::CapsuleCollider>();
        shape.radius = c.radius;
        shape.height = c.height;
        // Lifting the centre by half the height puts the capsule's bottom at the object's origin,
        // so the NPC's position is that of its feet. A height of 1.8 gives a centre at 0.9.
        shape.center = {0.0f, c.height * 0.5f, 0.0f};
        npc.AddComponent<engine::Rigidbody>().isKinematic = true;
        npc.AddComponent<engine::CharacterMovement>();
    }
};

// The run ability is stopped by hand before each frame, so finding it on again proves that the
// action restarts it at every tick and not just on entry.
TEST_F(AIBlocksTest, WithToRunItStartsRunningAtEveryTickAndStopsOnceOnExit) {
    engine::CharacterRun& run = npc.AddComponent<engine::CharacterRun>();
    npc.AddComponent<engine::CharacterMovement>();
    GameObject& legs = scene.CreateObject("Legs", &npc);  // the action sits on a child
    AIActionMoveTowardsPoint& move = legs.AddComponent<AIActionMoveTowardsPoint>();
    move.point = &point;
    move.ToRun = true;
    brain.states = {AIState{"Go", {&move}, {}}, AIState{"Idle", {}, {}}};
    // Far enough away that the NPC cannot arrive during the few frames of this test.
    point.transform().SetPosition({0.0f, 0.0f, -20.0f});
    Frames(1);
    EXPECT_EQ(move.characterRun(), &run);
    for (int tick = 0; tick < 3; ++tick) {
        run.RunStop();  // stopped between ticks: the next tick starts it again
        Frames(1);
        EXPECT_TRUE(run.running()) << "tick " << tick;
    }
    // No frame runs between the transition and the check, so the stop must happen while the state
    // is being left.
    brain.TransitionToState("Idle");
    EXPECT_FALSE(run.running());
    run.RunStart();  // once out of the state it never stops the run again
    Frames(3);
    EXPECT_TRUE(run.running());
}

// Checks both directions: the action does not start the run, and a run started from elsewhere
// survives both a tick and the exit from the state.
TEST_F(AIBlocksTest, WithToRunClearTheRunAbilityIsNeverTouched) {
    engine::CharacterRun& run = npc.AddComponent<engine::CharacterRun>();
    npc.AddComponent<engine::CharacterMovement>();
    AIActionMoveTowardsPoint& move = npc.AddComponent<AIActionMoveTowardsPoint>();
    move.point = &point;
    brain.states = {AIState{"Go", {&move}, {}}, AIState{"Idle", {}, {}}};
    point.transform().SetPosition({0.0f, 0.0f, -20.0f});
    Frames(3);
    EXPECT_FALSE(run.running());
    run.RunStart();
    Frames(1);
    brain.TransitionToState("Idle");
    EXPECT_TRUE(run.running());
}

TEST_F(AIBlocksTest, TheNearestRunAbilityIsTheOneFoundAndWithoutOneItWalks) {
    GameObject& body = scene.CreateObject("Body", &npc);
    GameObject& hand = scene.CreateObject("Hand", &body);
    // The ability on the topmost object is added first, so neither a search from the top nor one
    // in order of creation would give the expected answer. The search must climb from the hand and
    // stop at the body.
    engine::CharacterRun& far = npc.AddComponent<engine::CharacterRun>();
    engine::CharacterRun& near = body.AddComponent<engine::CharacterRun>();
    AIActionMoveTowardsPoint& onHand = hand.AddComponent<AIActionMoveTowardsPoint>();
    GameObject& loner = scene.CreateObject("Loner");
    AIBrain& lonerBrain = loner.AddComponent<AIBrain>();
    engine::CharacterMovement& lonerLegs = loner.AddComponent<engine::CharacterMovement>();
    AIActionMoveTowardsPoint& lonerMove = loner.AddComponent<AIActionMoveTowardsPoint>();
    lonerMove.point = &point;
    // The loner asks to run but has no run ability, so the lookup gives null and the movement must
    // still receive its direction.
    lonerMove.ToRun = true;
    point.transform().SetPosition({4.0f, 0.0f, 0.0f});
    brain.states = {AIState{"Go", {&onHand}, {}}};
    lonerBrain.states = {AIState{"Go", {&lonerMove}, {}}};
    Frames(1);
    EXPECT_EQ(onHand.characterRun(), &near);
    EXPECT_NE(onHand.characterRun(), &far);
    EXPECT_EQ(lonerMove.characterRun(), nullptr);
    // The direction is optional, so its presence is asserted before it is read. It is a unit
    // vector: a point 4 units along x gives (1, 0, 0).
    ASSERT_TRUE(lonerLegs.wantedDirection());
    EXPECT_EQ(*lonerLegs.wantedDirection(), glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(AIBlocksTest, ARunningAIWalksToThePointOnRealGroundAndStopsWithinReach) {
    Floor();
    // The straight line to the point crosses z = -2 at x = 1, so the kerb cannot be avoided.
    Box("Kerb", {2.0f, 0.1f, -2.0f}, {6.0f, 0.2f, 1.0f});  // a step on the way, climbed
    MakeWalker();
    engine::CharacterRun& run = npc.AddComponent<engine::CharacterRun>();
    AIActionMoveTowardsPoint& move = npc.AddComponent<AIActionMoveTowardsPoint>();
    move.point = &point;
    move.ToRun = true;
    move.minimumDistance = 0.75f;
    brain.states = {AIState{"Go", {&move}, {}}};
    // Placed on the opposite side, so walking to the brain's target would lead away from the
    // point.
    elsewhere.transform().SetPosition({-10.0f, 0.0f, 10.0f});
    point.transform().SetPosition({3.0f, 0.0f, -6.0f});
    Frames(50 * 4);  // 6.7 m at run speed takes under 2 s
    const glm::vec3 feet = npc.transform().position();
    // Measured on the ground plane only; the height is checked separately below, to show that the
    // NPC came down from the kerb.
    const float reach = glm::distance(glm::vec2(feet.x, feet.z), glm::vec2(3.0f, -6.0f));
    EXPECT_LE(reach, move.minimumDistance);
    EXPECT_GT(reach, move.minimumDistance - 0.15f);  // one run step at most past the line
    EXPECT_NEAR(feet.y, 0.0f, 0.03f);
    // Standing within reach does not end the run, because the brain is still in the state whose
    // action keeps starting it.
    EXPECT_TRUE(run.running());
}

TEST_F(AIBlocksTest, TheRotateAndDistanceBlocksUseTheirPointNotTheBrainsTarget) {
    AIActionRotateTowardsPoint& turn = npc.AddComponent<AIActionRotateTowardsPoint>();
    // Makes the whole turn happen in one frame, so the facing can be compared exactly after a
    // single step.
    turn.instant = true;
    AIDecisionDistanceToPoint& near = npc.AddComponent<AIDecisionDistanceToPoint>();
    near.distance = 2.0f;
    near.comparison = engine::AIDistanceComparison::LowerOrEqual;
    brain.states = {AIState{"Turn", {&turn}, {{&near, "", ""}}}};
    elsewhere.transform().SetPosition({0.0f, 0.0f, -1.0f});  // close and straight ahead
    Frames(1);
    // Point unset: no turn, and false although the brain's target is within the distance.
    EXPECT_NEAR(glm::distance(npc.transform().forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_FALSE(near.Decide());
    turn.Point = &point;
    near.Point = &point;
    point.transform().SetPosition({5.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(glm::distance(npc.transform().forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_FALSE(near.Decide());
    // Exactly 2 away, which LowerOrEqual accepts. Decide is called without another frame, so it
    // measures the distance at the time of the call.
    point.transform().SetPosition({2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(near.Decide());
}

// The marker is a child of the slot, which separates being switched on itself from being on in the
// hierarchy: with the parent off, the marker's own flag is still on but the answer must be false.
TEST_F(AIBlocksTest, TargetIsEnabledWantsItOnInTheHierarchyAndOnTheLayer) {
    AIDecisionTargetIsEnabled& enabled = npc.AddComponent<AIDecisionTargetIsEnabled>();
    enabled.TargetLayerNumber = 9;
    GameObject& slot = scene.CreateObject("Slot");
    GameObject& marker = scene.CreateObject("Marker", &slot);
    marker.SetLayer(9);
    brain.states = {AIState{"Wait", {}, {{&enabled, "", ""}}}};
    Frames(1);
    struct Case {
        const char* what;
        GameObject* target;
        bool parentOn, selfOn;
        int layer;
        bool answer;
    };
    // Every row sets both switches and the layer, so none depends on what the row before left
    // behind. The last row repeats the accepted setup to show that earlier refusals do not stick.
    const Case cases[] = {
        {"no target", nullptr, true, true, 9, false},
        {"on, right layer", &marker, true, true, 9, true},
        {"parent switched off", &marker, false, true, 9, false},
        {"itself switched off", &marker, true, false, 9, false},
        {"another layer", &marker, true, true, 3, false},
        {"switched back on", &marker, true, true, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        brain.target = c.target;
        slot.SetActive(c.parentOn);
        marker.SetActive(c.selfOn);
        marker.SetLayer(c.layer);
        EXPECT_EQ(enabled.Decide(), c.answer);
    }
}

TEST_F(AIBlocksTest, ACoWorkerWrittenInASceneFileFetchesOnceItsTargetIsSwitchedOn) {
    // Needed here because the scene names components as text, whereas the other tests add them by
    // type.
    RegisterGameTypes();
    engine::testing::DataFolder folder("ai_blocks");
    // The worker carries two decisions. Wait refers to the object alone and gets the first, the
    // enabled check; Fetch uses index 1 to reach the second, the distance check. That one fires
    // below 1, while the walk stops only at 0.5, so the worker reaches Done before the action
    // would halt it. The flag is a separate object, so the listener's RunStart cannot be confused
    // with the worker's own run.
    folder.Write("scenes/co_worker.json", R"({"objects": [
      {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
       "components": {"BoxCollider": {"size": [40, 1, 40]}}},
      {"id": "slot", "name": "Slot", "layer": 9, "active": false},
      {"id": "stand", "name": "Stand", "transform": {"position": [3, 0, -1]}},
      {"id": "flag", "name": "Flag", "components": {"CharacterRun": {}}},
      {"id": "worker", "name": "Worker", "components": {
        "Character": {},
        "CapsuleCollider": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        "Rigidbody": {"isKinematic": true},
        "CharacterMovement": {},
        "CharacterRun": {},
        "AIBrain": {"target": "slot", "initialState": "Wait", "states": [
          {"name": "Wait", "transitions": [{"decision": "worker", "trueState": "Fetch"}]},
          {"name": "Fetch", "actions": ["worker"],
           "transitions": [{"decision": {"id": "worker", "index": 1}, "trueState": "Done"}]},
          {"name": "Done"}]},
        "AIDecisionTargetIsEnabled": {"TargetLayerNumber": 9},
        "AIDecisionDistanceToPoint": {"Point": "stand", "distance": 1, "comparison": "Lower"},
        "AIActionMoveTowardsPoint": {"point": "stand", "ToRun": true, "minimumDistance": 0.5},
        "StateListener": {"brain": "worker", "requestedStatesNames": ["Fetch"],
                          "delayInvokeOnState": 0.1,
                          "RequestedMethodsOnState": [{"target": "flag",
                                                       "operation": "RunStart"}]}}}]})");
    engine::SceneLoader(scene, folder.root()).LoadScene("scenes/co_worker.json");
    GameObject& worker = *scene.Find("Worker");
    const AIBrain& coWorker = *worker.GetComponent<AIBrain>();
    const engine::CharacterRun& flag = *scene.Find("Flag")->GetComponent<engine::CharacterRun>();
    // These 20 frames make 0.4 s, longer than the listener's delay, so a raise from the wrong
    // state would already have happened when the flag is first checked.
    Frames(20);
    EXPECT_EQ(coWorker.currentStateName(), "Wait");  // its target is off
    scene.Find("Slot")->SetActive(true);
    Frames(1);
    EXPECT_EQ(coWorker.currentStateName(), "Fetch");  // its actions tick from the next frame
    EXPECT_FALSE(flag.running());                     // the listener's raise waits 0.1 s
    // Five frames of 0.02 s add up to the listener's delay of 0.1 s.
    Frames(5);
    EXPECT_TRUE(worker.GetComponent<engine::CharacterRun>()->running());
    EXPECT_TRUE(flag.running());
    // Two seconds for a walk of about 3.2 units, from the origin to (3, 0, -1).
    Frames(100);
    EXPECT_EQ(coWorker.currentStateName(), "Done");
    const glm::vec3 feet = worker.transform().position();
    EXPECT_LT(glm::distance(feet, glm::vec3(3.0f, 0.0f, -1.0f)), 1.0f);
    EXPECT_FALSE(worker.GetComponent<engine::CharacterRun>()->running());  // stopped on exit
}

}  // namespace
}  // namespace garage
