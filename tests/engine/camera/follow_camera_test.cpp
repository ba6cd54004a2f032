/*
 * Checks a camera that trails a moving target, by stepping a small scene and measuring where the
 * camera ends up and which way it faces. The fixture pairs one target with one camera, and its two
 * helpers turn the camera's state into a position and an aim value. The tests place the target,
 * step frames, and compare the camera with target plus offset; the orbit test steps no frames and
 * reads the offset directly.
 */
#include "engine/camera/follow_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/scene/game_object.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

class FollowCameraTest : public testing::SceneFixture {
protected:
    // Declared before the camera but after the inherited scene, because members are initialised in
    // this order and both objects come from that scene.
    GameObject& target = scene.CreateObject("target");
    FollowCamera& follow = scene.CreateObject("camera").AddComponent<FollowCamera>();

    glm::vec3 CameraPosition() const { return follow.transform().position(); }
    // How straight the camera looks at the point above the target: 1 is dead on.
    float Aim() const {
        const glm::vec3 look = target.transform().position() + follow.lookOffset - CameraPosition();
        return glm::dot(glm::normalize(look), follow.transform().forward());
    }
};

TEST_F(FollowCameraTest, StartsInPlaceThenEasesAfterAMovedTargetWhileLookingAtIt) {
    target.transform().SetPosition({5, 0, 5});
    follow.SetTarget(&target.transform());
    StepFrames(1);
    EXPECT_LT(glm::distance(CameraPosition(), glm::vec3(5, 0, 5) + follow.offset), 1e-4f);
    EXPECT_GT(Aim(), 0.9999f);

    target.transform().SetPosition({15, 0, 5});
    StepFrames(1);
    const glm::vec3 wanted = glm::vec3(15, 0, 5) + follow.offset;
    const float firstGap = glm::distance(CameraPosition(), wanted);
    EXPECT_GT(firstGap, 5.0f);  // one frame closes only a small part of the 10 units
    EXPECT_LT(firstGap, 10.0f);
    EXPECT_GT(Aim(), 0.9999f);

    StepFrames(90);
    EXPECT_LT(glm::distance(CameraPosition(), wanted), 0.01f);
    EXPECT_GT(Aim(), 0.9999f);
}

TEST_F(FollowCameraTest, TheEasingPathDoesNotDependOnTheFrameRate) {
    follow.SetTarget(&target.transform());
    StepFrames(1);
    target.transform().SetPosition({10, 0, 0});
    StepFrames(15, 1.0f / 30.0f);  // half a second at 30 frames per second
    const glm::vec3 at30 = CameraPosition();

    follow.SnapToTarget();
    // The second run must begin like the first: camera settled on a target at the origin. Snapping
    // again after this move removes any easing still left, so only the frame length differs.
    target.transform().SetPosition({0, 0, 0});
    follow.SnapToTarget();
    target.transform().SetPosition({10, 0, 0});
    StepFrames(60, 1.0f / 120.0f);  // the same half second at 120
    EXPECT_LT(glm::distance(CameraPosition(), at30), 1e-3f);
}

TEST_F(FollowCameraTest, OrbitSwingsTheOffsetAroundKeepingItsLengthWithinThePitchLimits) {
    follow.offset = {0, 0.0f, -8};
    follow.minPitch = 10.0f;
    // Turned to (-8, 0, 0) and then lifted to 10 degrees, the offset has y near 1.39 and x near
    // -7.88, which is why the check on x below uses -7 and not -8.
    follow.Orbit(90.0f, 0.0f);  // counter-clockwise from above: -z turns to -x
    EXPECT_NEAR(glm::length(follow.offset), 8.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(std::asin(follow.offset.y / 8.0f)), 10.0f,
                1e-3f);  // lifted to the limit
    EXPECT_LT(follow.offset.x, -7.0f);

    // Far more than the limit allows, so the result has to be held at maxPitch instead of wrapping
    // round.
    follow.Orbit(0.0f, 500.0f);
    EXPECT_NEAR(glm::degrees(std::asin(follow.offset.y / 8.0f)), follow.maxPitch, 1e-3f);
    EXPECT_NEAR(glm::length(follow.offset), 8.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
