// The walk cycle on a figure moved by hand: its phase follows the distance walked and its swing
// the speed, it eases back to rest on stopping, a pose holds over the walk with what the hand
// holds following the arm, and values a level's data could hold (no time, a teleport, NaN
// tuning, a limb destroyed) give no NaN and no crash.

#include "engine/character/procedural_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tests/support/scene_fixture.h"

namespace engine::testing {
namespace {

class ProceduralWalkTest : public SceneFixture {
protected:
    /// A figure facing -z: model > body > four limbs, and a tool held beside the left hand.
    ProceduralWalk& Figure() {
        GameObject& figure = scene.CreateObject("Figure");
        GameObject& model = Child(figure, "Model", glm::vec3(0.0f));
        GameObject& body = Child(model, "Body", glm::vec3(0.0f));
        ProceduralWalk& walk = figure.AddComponent<ProceduralWalk>();
        walk.body = &body;
        walk.legLeft = &Child(body, "Leg L", {-0.13f, 0.84f, 0.0f});
        walk.legRight = &Child(body, "Leg R", {0.13f, 0.84f, 0.0f});
        walk.armLeft = &Child(body, "Arm L", {-0.39f, 1.38f, 0.0f});
        walk.armRight = &Child(body, "Arm R", {0.39f, 1.38f, 0.0f});
        walk.armRight->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(15.0f), glm::vec3(1, 0, 0)));
        walk.heldLeft = &Child(model, "Tool", {-0.42f, 0.95f, -0.15f});
        return walk;
    }
    GameObject& Child(GameObject& parent, const char* name, const glm::vec3& at) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        o.transform().SetLocalPosition(at);
        return o;
    }

    /// Walks the figure along -z at `speed` for `frames` frames; returns the cycles walked.
    float Walk(ProceduralWalk& walk, float speed, int frames) {
        float cycles = 0.0f;
        for (int i = 0; i < frames; ++i) {
            const float before = walk.phase();
            Transform& t = walk.transform();
            t.SetPosition(t.position() + glm::vec3(0.0f, 0.0f, -speed * kFrame));
            StepFrames(1);
            float step = walk.phase() - before;
            if (step < -0.5f) step += 1.0f;
            cycles += step;
        }
        return cycles;
    }

    static float LargestLegAngle(ProceduralWalk& walk) {
        return std::max(std::abs(walk.LimbAngle(0)), std::abs(walk.LimbAngle(1)));
    }

    static bool Finite(const Transform& t) {
        const glm::quat q = t.localRotation();
        const glm::vec3 p = t.localPosition();
        return std::isfinite(q.x + q.y + q.z + q.w) && std::isfinite(p.x + p.y + p.z);
    }
};

TEST_F(ProceduralWalkTest, ThePhaseFollowsTheDistanceAndTheSwingTheSpeed) {
    struct Case {
        float speed;  // world units/s
    };
    // Standing, a slow walk, the worker's walk, its run.
    const Case cases[] = {{0.0f}, {1.0f}, {2.5f}, {5.0f}};
    float lastCycles = -1.0f, lastSwing = -1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ProceduralWalk& walk = Figure();
        const glm::quat legRest = walk.legLeft->transform().localRotation();
        const glm::quat armRest = walk.armRight->transform().localRotation();
        Walk(walk, c.speed, 30);  // the swing settles
        const float cycles = Walk(walk, c.speed, 60);
        float swing = 0.0f;
        for (int i = 0; i < 30; ++i) {
            Walk(walk, c.speed, 1);
            swing = std::max(swing, LargestLegAngle(walk));
            // The legs go opposite ways, the arms against them.
            EXPECT_FLOAT_EQ(walk.LimbAngle(0), -walk.LimbAngle(1));
        }
        // One second: a cycle per stride length walked.
        EXPECT_NEAR(cycles, c.speed / walk.strideLength, 0.02f);
        EXPECT_LE(swing, walk.legSwing + 1e-3f);
        if (c.speed == 0.0f) {
            // At rest to the bit.
            EXPECT_EQ(walk.legLeft->transform().localRotation(), legRest);
            EXPECT_EQ(walk.armRight->transform().localRotation(), armRest);
            EXPECT_EQ(walk.body->transform().localPosition(), glm::vec3(0.0f));
        } else {
            EXPECT_GT(cycles, lastCycles);
            EXPECT_GT(swing, lastSwing + 1.0f);
        }
        lastCycles = cycles;
        lastSwing = swing;
    }
}

TEST_F(ProceduralWalkTest, StoppingEasesTheLimbsBackToRest) {
    ProceduralWalk& walk = Figure();
    const glm::quat rest = walk.legLeft->transform().localRotation();
    Walk(walk, 5.0f, 50);
    while (LargestLegAngle(walk) < 10.0f) Walk(walk, 5.0f, 1);
    const float moving = LargestLegAngle(walk);
    StepFrames(1);
    // Not snapped back: the swing fades.
    EXPECT_GT(walk.amplitude(), 0.5f);
    EXPECT_LT(LargestLegAngle(walk), moving);
    StepFrames(120);
    EXPECT_EQ(walk.amplitude(), 0.0f);
    EXPECT_EQ(walk.legLeft->transform().localRotation(), rest);
    EXPECT_EQ(walk.body->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(ProceduralWalkTest, APoseHoldsOverTheWalkAndTheHeldToolFollowsTheArm) {
    struct Case {
        WalkPose pose;
        float leftLow, leftHigh;    // the left arm's angle over a second, degrees forward
        float rightLow, rightHigh;  // the right arm's
    };
    const Case cases[] = {
        {WalkPose::Hammer, 29.0f, 126.0f, -30.0f, 30.0f},  // blows: raised high, struck low
        {WalkPose::Spray, -30.0f, 30.0f, 24.0f, 26.0f},    // the spray arm held out
        {WalkPose::Carry, 54.0f, 56.0f, 54.0f, 56.0f},     // both arms out in front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pose));
        ProceduralWalk& walk = Figure();
        Transform& tool = walk.heldLeft->transform();
        StepFrames(1);
        const glm::vec3 grip = walk.armLeft->transform().InverseTransformPoint(tool.position());
        walk.SetPose(c.pose);
        Walk(walk, 2.5f, 60);  // the pose settles
        float leftLow = 1e9f, leftHigh = -1e9f, rightLow = 1e9f, rightHigh = -1e9f, legs = 0.0f;
        for (int i = 0; i < 60; ++i) {
            Walk(walk, 2.5f, 1);
            leftLow = std::min(leftLow, walk.LimbAngle(2));
            leftHigh = std::max(leftHigh, walk.LimbAngle(2));
            rightLow = std::min(rightLow, walk.LimbAngle(3));
            rightHigh = std::max(rightHigh, walk.LimbAngle(3));
            legs = std::max(legs, LargestLegAngle(walk));
            const glm::vec3 nowGrip =
                walk.armLeft->transform().InverseTransformPoint(tool.position());
            EXPECT_LT(glm::length(nowGrip - grip), 1e-3f);
        }
        EXPECT_GE(leftLow, c.leftLow);
        EXPECT_LE(leftHigh, c.leftHigh);
        EXPECT_GE(rightLow, c.rightLow);
        EXPECT_LE(rightHigh, c.rightHigh);
        if (c.pose == WalkPose::Hammer) {
            EXPECT_GT(leftHigh - leftLow, 60.0f);
        }
        EXPECT_GT(legs, 10.0f);  // the legs walk on under the pose
        // Back to the walk, then standing: the tool is back where the scene put it.
        walk.SetPose(WalkPose::None);
        StepFrames(180);
        EXPECT_EQ(walk.LimbAngle(2), 0.0f);
        EXPECT_EQ(tool.localPosition(), glm::vec3(-0.42f, 0.95f, -0.15f));
    }
}

TEST_F(ProceduralWalkTest, HostileTimesTuningAndDestroyedLimbsGiveNoNaNAndNoCrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ProceduralWalk& walk = Figure();
    Walk(walk, 2.5f, 30);
    // A frame of no time, of NaN time or of a huge one moves no phase at once.
    for (const float dt : {0.0f, nan, 1e9f}) {
        const float before = walk.phase();
        walk.transform().SetPosition(walk.transform().position() + glm::vec3(0.0f, 0.0f, -0.01f));
        clock->Advance(0.0);
        scene.Tick(dt);
        if (!(dt > 0.0f)) {
            EXPECT_EQ(walk.phase(), before);
        }
    }
    // A teleport is no stride.
    const float before = walk.phase();
    walk.transform().SetPosition({500.0f, 0.0f, 500.0f});
    StepFrames(1);
    EXPECT_EQ(walk.phase(), before);
    // Tuning that is not a number, nothing or infinite.
    for (const float v : {nan, 0.0f, -1.0f, inf}) {
        walk.strideLength = walk.fullSpeed = walk.legSwing = walk.armSwing = v;
        walk.bobHeight = walk.speedLean = walk.turnLean = walk.maxLean = v;
        walk.ease = walk.hammerRate = walk.maxStep = v;
        walk.SetPose(WalkPose::Hammer);
        Walk(walk, 3.0f, 5);
        for (GameObject* o :
             {walk.body.get(), walk.legLeft.get(), walk.armLeft.get(), walk.heldLeft.get()})
            EXPECT_TRUE(Finite(o->transform())) << v;
        EXPECT_TRUE(std::isfinite(walk.phase()));
    }
    // Limbs, the tool and the body destroyed while it walks; then the figure itself.
    walk.strideLength = 1.4f;
    walk.fullSpeed = 5.0f;
    walk.ease = 10.0f;
    walk.maxStep = 2.0f;
    for (Ref<GameObject>* part : {&walk.legRight, &walk.heldLeft, &walk.armLeft, &walk.body}) {
        scene.Destroy(part->get());
        Walk(walk, 2.5f, 5);
    }
    EXPECT_FALSE(walk.legLeft);  // went with the body
    scene.Destroy(&walk.gameObject());
    StepFrames(2);
}

}  // namespace
}  // namespace engine::testing
