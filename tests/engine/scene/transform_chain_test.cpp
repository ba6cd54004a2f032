// A hierarchy far deeper than any the game builds: every walk up or down the chain must work
// without recursion, or a deep chain overflows the stack (5,000 links did under ASan).

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_walk.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance) << "x";
    EXPECT_NEAR(a.y, b.y, tolerance) << "y";
    EXPECT_NEAR(a.z, b.z, tolerance) << "z";
}

// Sits on the deepest link and counts what reaches it.
struct DeepMarker : Component {
    int enables = 0;
    int disables = 0;
    int destroys = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override { ++destroys; }
};

class TransformChainTest : public testing::SceneFixture {
protected:
    static constexpr int kDepth = 50'000;

    // The root at (5,0,0), turned 90 degrees about +y and scaled 2; every other link one unit
    // along its parent's -z, which the root turns onto world -x.
    void SetUp() override {
        links.reserve(kDepth);
        GameObject* parent = nullptr;
        for (int i = 0; i < kDepth; ++i) {
            GameObject& link = scene.CreateObject("link", parent);
            if (parent) link.transform().SetLocalPosition({0, 0, -1});
            links.push_back(&link);
            parent = &link;
        }
        Transform& root = links.front()->transform();
        root.SetLocalPosition({5, 0, 0});
        root.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        root.SetLocalScale(glm::vec3(2.0f));
        marker = &leaf().AddComponent<DeepMarker>();
    }

    GameObject& root() { return *links.front(); }
    GameObject& leaf() { return *links.back(); }

    std::vector<GameObject*> links;
    DeepMarker* marker = nullptr;
};

TEST_F(TransformChainTest, WorldPlacementOfTheDeepestLink) {
    Transform& t = leaf().transform();
    const glm::vec3 expected(5.0f - 2.0f * (kDepth - 1), 0, 0);
    // Floats near 1e5 are 0.008 apart, and the root's turn is not exact in floats either.
    constexpr float kTolerance = 0.05f;

    ExpectNear(t.position(), expected, kTolerance);
    ExpectNear(glm::vec3(t.localToWorldMatrix()[3]), expected, kTolerance);
    ExpectNear(t.TransformPoint({0, 0, -1}), expected + glm::vec3(-2, 0, 0), kTolerance);
    ExpectNear(t.InverseTransformPoint(t.position()), glm::vec3(0), kTolerance);
    ExpectNear(t.forward(), {-1, 0, 0}, 1e-5f);
    ExpectNear(t.TransformVector({0, 0, -1}), {-2, 0, 0}, 1e-5f);
    ExpectNear(t.InverseTransformDirection({-1, 0, 0}), {0, 0, -1}, 1e-5f);
    ExpectNear(t.lossyScale(), glm::vec3(2.0f), 1e-5f);

    t.SetPosition({1, 2, 3});
    ExpectNear(t.position(), {1, 2, 3}, kTolerance);
    t.SetRotation(glm::quat(1, 0, 0, 0));
    ExpectNear(t.forward(), {0, 0, -1}, 1e-5f);
}

TEST_F(TransformChainTest, SearchesWalkTheWholeChain) {
    EXPECT_EQ(root().GetComponentInChildren<DeepMarker>(), marker);
    EXPECT_EQ(leaf().GetComponentInParent<DeepMarker>(), marker);
    EXPECT_TRUE(leaf().activeInHierarchy());
    EXPECT_TRUE(leaf().transform().IsChildOf(root().transform()));
    EXPECT_FALSE(root().transform().SetParent(&leaf().transform())) << "a cycle is refused";
    EXPECT_EQ(root().transform().parent(), nullptr);
    int drawn = 0;  // the renderer's and the cameras' walk
    ForEachActiveObject(scene, [&](GameObject&) { ++drawn; });
    EXPECT_EQ(drawn, kDepth);
}

TEST_F(TransformChainTest, HierarchyChangesReachTheDeepestLink) {
    EXPECT_EQ(marker->enables, 1);
    root().SetActive(false);
    EXPECT_FALSE(leaf().activeInHierarchy());
    EXPECT_EQ(marker->disables, 1);
    root().SetActive(true);
    EXPECT_EQ(marker->enables, 2);

    // The whole chain moves under an inactive holder and back out, keeping its placement.
    GameObject& holder = scene.CreateObject("holder");
    holder.SetActive(false);
    const glm::vec3 before = leaf().transform().position();
    ASSERT_TRUE(root().transform().SetParent(&holder.transform()));
    EXPECT_EQ(marker->disables, 2);
    ASSERT_TRUE(root().transform().SetParent(nullptr));
    EXPECT_EQ(marker->enables, 3);
    ExpectNear(leaf().transform().position(), before, 0.05f);
}

TEST_F(TransformChainTest, CopyingAndDestroyingTheWholeChain) {
    GameObject& copy = scene.Instantiate(root());
    auto* copied = copy.GetComponentInChildren<DeepMarker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, marker);
    ExpectNear(copied->transform().position(), leaf().transform().position(), 0.05f);

    const Ref<DeepMarker> original(marker);
    scene.Destroy(&root());
    scene.FlushDestroyed();
    EXPECT_EQ(original.get(), nullptr);
    EXPECT_EQ(copy.GetComponentInChildren<DeepMarker>(), copied) << "the copy lives on";
}

}  // namespace
}  // namespace engine
