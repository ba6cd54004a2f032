/*
 * Checks how a Transform turns local placement into world placement and back, under a parent that
 * is moved, turned and unevenly scaled, so that a step left out or taken in the wrong order shows
 * in the numbers. The fixture builds the parent and child, and the cases read, reparent, aim or
 * move them. Expected values are worked out by hand or read before the change.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << "x";
    EXPECT_NEAR(a.y, b.y, 1e-4f) << "y";
    EXPECT_NEAR(a.z, b.z, 1e-4f) << "z";
}

class TransformTest : public testing::SceneFixture {
protected:
    // A parent at (10,0,0), turned 90 degrees about +y, scaled (2,3,4); a child at local (1,0,0).
    GameObject& parent = scene.CreateObject("parent");
    // Members are initialised in declaration order, so parent has to stay above child, whose
    // initialiser passes its address.
    GameObject& child = scene.CreateObject("child", &parent);
    void SetUp() override {
        parent.transform().SetLocalPosition({10, 0, 0});
        parent.transform().SetLocalRotation(
            glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        parent.transform().SetLocalScale({2, 3, 4});
        child.transform().SetLocalPosition({1, 0, 0});
    }
};

TEST_F(TransformTest, PointsDirectionsAndVectorsUnderRotatedScaledParent) {
    Transform& p = parent.transform();
    // Local +x scaled by 2, then turned onto world -z.
    ExpectNear(child.transform().position(), {10, 0, -2});
    // Scale, turn, then move: (0,0,1) becomes (0,0,4), then (4,0,0), then (14,0,0).
    ExpectNear(p.TransformPoint({0, 0, 1}), {14, 0, 0});
    ExpectNear(p.InverseTransformPoint({14, 0, 0}), {0, 0, 1});
    ExpectNear(p.TransformDirection({1, 0, 0}), {0, 0, -1});  // no scale
    ExpectNear(p.InverseTransformDirection({0, 0, -1}), {1, 0, 0});
    ExpectNear(p.TransformVector({1, 1, 0}), {0, 3, -2});  // scale, no position
    ExpectNear(p.InverseTransformVector({0, 3, -2}), {1, 1, 0});
    ExpectNear(child.transform().forward(), {-1, 0, 0});  // local -z, turned
    ExpectNear(child.transform().right(), {0, 0, -1});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementWhenAsked) {
    GameObject& other = scene.CreateObject("other");
    other.transform().SetLocalPosition({0, 5, 0});
    const glm::vec3 world = child.transform().position();
    const glm::quat rotation = child.transform().rotation();

    ASSERT_TRUE(child.transform().SetParent(&other.transform(), true));
    ExpectNear(child.transform().position(), world);
    // q and -q are the same rotation but have a dot product of -1, so this also requires the sign
    // to be kept.
    EXPECT_NEAR(glm::dot(child.transform().rotation(), rotation), 1.0f, 1e-5f);
    EXPECT_EQ(parent.transform().childCount(), 0u);
    EXPECT_EQ(other.transform().GetChild(0), &child.transform());

    ASSERT_TRUE(child.transform().SetParent(&parent.transform(), false));
    // With false the local position carries over unchanged from the old parent: (10,0,-2) -
    // (0,5,0) = (10,-5,-2).
    ExpectNear(child.transform().localPosition(), world - glm::vec3(0, 5, 0));
}

TEST_F(TransformTest, LookAtPointsForwardAndKeepsUpUp) {
    child.transform().LookAt({10, 0, 10});  // a world point; the parent is turned and scaled
    // The child stands at (10,0,-2), so the expected direction is world +z.
    ExpectNear(child.transform().forward(),
               glm::normalize(glm::vec3(10, 0, 10) - child.transform().position()));
    EXPECT_GT(child.transform().up().y, 0.99f);
    // Looking straight down still gives a proper rotation.
    child.transform().LookAlong({0, -1, 0});
    ExpectNear(child.transform().forward(), {0, -1, 0});
    EXPECT_NEAR(glm::dot(child.transform().up(), child.transform().forward()), 0.0f, 1e-5f);
}

TEST_F(TransformTest, RefusesCycles) {
    EXPECT_FALSE(parent.transform().SetParent(&child.transform()));
    EXPECT_FALSE(parent.transform().SetParent(&parent.transform()));
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST_F(TransformTest, SetWorldPositionUnderParent) {
    child.transform().SetPosition({0, 0, 0});
    ExpectNear(child.transform().position(), {0, 0, 0});
    // By hand: (-10,0,0) from the parent, turned back to (0,0,-10), divided by the z scale of 4,
    // gives (0,0,-2.5).
    ExpectNear(child.transform().localPosition(),
               parent.transform().InverseTransformPoint({0, 0, 0}));
}

}  // namespace
}  // namespace engine
