// The pose a worker's arms take from what it does, through a day's steps in order: the hammer
// only at a dent, the spray while painting, both arms round a carried wheel, and the walk again
// once the hands are empty.

#include "game/characters/work_pose.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/character/procedural_walk.h"
#include "engine/scene/game_object.h"
#include "game/data/upgrades.h"
#include "game/garage/garage_character.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

using engine::WalkPose;

class WorkPoseTest : public engine::testing::SceneFixture {};

TEST_F(WorkPoseTest, TheArmsShowWhatTheWorkerDoesInTheOrderItDoesIt) {
    engine::GameObject& worker = scene.CreateObject("Worker");
    GarageCharacter& hands = worker.AddComponent<GarageCharacter>();
    engine::ProceduralWalk& walk = worker.AddComponent<engine::ProceduralWalk>();
    worker.AddComponent<WorkPose>();
    struct Step {
        const char* what;
        std::function<void()> act;
        WalkPose pose;
    };
    const Step steps[] = {
        {"empty hands", [] {}, WalkPose::None},
        {"picks up the hammer", [&] { hands.PickUpHammer(); }, WalkPose::None},
        {"at a dent", [&] { hands.StartFix(Upgrades::Repair); }, WalkPose::Hammer},
        {"steps off it", [&] { hands.PauseFix(Upgrades::Repair); }, WalkPose::None},
        {"at the next", [&] { hands.StartFix(Upgrades::Repair); }, WalkPose::Hammer},
        {"repair done", [&] { hands.ClearState(); }, WalkPose::None},
        {"paints", [&] { hands.StartFix(Upgrades::Paint); }, WalkPose::Spray},
        {"paint done", [&] { hands.ClearState(); }, WalkPose::None},
        {"takes a wheel", [&] { hands.StartFix(Upgrades::Wheels); }, WalkPose::Carry},
        {"hammers with it", [&] { hands.StartFix(Upgrades::Repair); }, WalkPose::Hammer},
        {"stops hammering", [&] { hands.PauseFix(Upgrades::Repair); }, WalkPose::Carry},
        {"fits it", [&] { hands.ClearState(); }, WalkPose::None},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(WorkPose::PoseFor(hands), s.pose);
        StepFrames(1);
        EXPECT_EQ(walk.pose, s.pose);
        // It holds: nothing else changes it from frame to frame.
        StepFrames(30);
        EXPECT_EQ(walk.pose, s.pose);
    }
}

}  // namespace
}  // namespace garage
