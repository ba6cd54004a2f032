// The camera's projection: landscape keeps the vertical angle, portrait the horizontal one, and
// values a designer could type never give a broken matrix.

#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using CameraTest = testing::SceneFixture;

// Half-angles of the view a projection matrix shows, degrees.
float HalfVertical(const glm::mat4& p) { return glm::degrees(std::atan(1.0f / p[1][1])); }
float HalfHorizontal(const glm::mat4& p) { return glm::degrees(std::atan(1.0f / p[0][0])); }

TEST_F(CameraTest, PortraitKeepsTheWidthLandscapeKeepsTheHeight) {
    Camera& camera = scene.CreateObject("Eye").AddComponent<Camera>();
    camera.fieldOfView = 50.0f;
    EXPECT_NEAR(HalfVertical(camera.projectionMatrix(16.0f / 9.0f)), 25.0f, 1e-3f);
    EXPECT_NEAR(HalfHorizontal(camera.projectionMatrix(9.0f / 16.0f)), 25.0f, 1e-3f);
    EXPECT_NEAR(HalfVertical(camera.projectionMatrix(1.0f)), 25.0f, 1e-3f);
}

TEST_F(CameraTest, AnyFieldOfViewGivesAFiniteProjection) {
    Camera& camera = scene.CreateObject("Eye").AddComponent<Camera>();
    for (const float fov : {0.0f, -30.0f, 179.9f, 1e9f, NAN}) {
        camera.fieldOfView = fov;
        for (const float aspect : {0.01f, 0.5625f, 1.0f, 1.7778f, 0.0f, NAN, 1e30f}) {
            const glm::mat4 p = camera.projectionMatrix(aspect);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_TRUE(std::isfinite(p[c][r])) << fov << " " << aspect;
        }
    }
}

// Upright, the view is taken portraitPullBack metres behind the camera, along its forward, and
// landscapePullBack otherwise (none before a picture): points come out nearer the middle and
// farther away, and a ray through a pixel still meets the point that lands there.
TEST_F(CameraTest, EachPictureShapeIsTakenFromItsOwnDistanceBack) {
    Camera& camera = scene.CreateObject("Eye").AddComponent<Camera>();
    camera.transform().LookAlong({0, 0, 1});
    camera.portraitPullBack = 5.0f;
    camera.landscapePullBack = 2.0f;
    const glm::vec3 point{1, 0, 5};
    struct Case {
        glm::ivec2 picture;
        float depth;
    };
    const Case cases[] = {{{0, 0}, 5}, {{1280, 720}, 7}, {{720, 1280}, 10}, {{800, 800}, 7}};
    for (const Case& c : cases) {
        camera.SetPixelSize(c.picture);
        const glm::ivec2 viewport = glm::max(c.picture, glm::ivec2(100));
        const glm::vec3 at = camera.WorldToScreenPoint(point, viewport);
        EXPECT_NEAR(at.z, c.depth, 1e-4f) << c.picture.x << "x" << c.picture.y;
        const Ray ray = camera.ScreenPointToRay(glm::vec2(at), viewport);
        const glm::vec3 toPoint = glm::normalize(point - ray.origin);
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0.99999f) << c.picture.x << "x" << c.picture.y;
    }
}

}  // namespace
}  // namespace engine
