#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

struct Counter : Component {
    int* destroyed = nullptr;
    int* disabled = nullptr;
    void OnDisable() override { ++*disabled; }
    void OnDestroy() override { ++*destroyed; }
};

// The counts must outlive the scene, whose teardown still calls OnDisable/OnDestroy.
struct Counts {
    int destroyed = 0;
    int disabled = 0;
};

class DestroyTest : public Counts, public testing::SceneFixture {
protected:
    Counter& AddCounter(GameObject& o) {
        Counter& c = o.AddComponent<Counter>();
        c.destroyed = &destroyed;
        c.disabled = &disabled;
        return c;
    }
};

TEST_F(DestroyTest, RefsReadNoneAfterTheFrameAndDoubleDestroyIsHarmless) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent);
    Ref<GameObject> parentRef = &parent;
    Ref<GameObject> childRef = &child;
    Ref<Counter> counter = &AddCounter(child);
    AddCounter(parent);

    scene.Destroy(&parent);
    scene.Destroy(&parent);
    scene.Destroy(&child);  // part of a tree already queued
    // Queued, not gone: references still resolve until the frame ends, but hooks stop.
    EXPECT_TRUE(childRef);
    EXPECT_TRUE(child.isDestroyQueued());
    EXPECT_FALSE(counter->isActiveAndEnabled());
    EXPECT_EQ(scene.Find("child"), nullptr);

    StepFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(counter);
    EXPECT_EQ(counter.get(), nullptr);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(disabled, 2);

    scene.Destroy(childRef.get());  // null: harmless
    StepFrames(1);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(DestroyTest, ASlotReusedByANewObjectDoesNotReviveAnOldRef) {
    Ref<GameObject> old = &scene.CreateObject("old");
    scene.Destroy(old.get());
    scene.FlushDestroyed();
    GameObject& fresh = scene.CreateObject("fresh");  // very likely the same slot
    EXPECT_FALSE(old);
    EXPECT_NE(old, Ref<GameObject>(&fresh));
}

TEST_F(DestroyTest, DestroyingAComponentKeepsItsObject) {
    GameObject& o = scene.CreateObject("o");
    Counter& c = AddCounter(o);
    Ref<Counter> ref = &c;
    scene.Destroy(&c);
    EXPECT_EQ(o.GetComponent<Counter>(), nullptr);  // queued components are not found
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(o.components().empty());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene.Find("o"), &o);
}

TEST_F(DestroyTest, ChildIsRemovedFromItsParent) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent);
    scene.Destroy(&child);
    StepFrames(1);
    EXPECT_EQ(parent.transform().childCount(), 0u);
}

// Teardown hooks (a collider leaving the physics world, say) must not reach components whose
// OnDisable has already run.
TEST(SceneTeardownTest, NothingIsActiveOnceTeardownHasBegun) {
    struct Watcher : Component {
        Ref<Component> sibling;
        bool* siblingActiveAtDestroy = nullptr;
        void OnDestroy() override { *siblingActiveAtDestroy = sibling->isActiveAndEnabled(); }
    };
    bool siblingActive = true;
    {
        Scene scene;
        GameObject& o = scene.CreateObject("o");
        Watcher& w = o.AddComponent<Watcher>();
        w.sibling = &o.AddComponent<Watcher>();
        w.siblingActiveAtDestroy = &siblingActive;
        static_cast<Watcher*>(w.sibling.get())->siblingActiveAtDestroy = &siblingActive;
        static_cast<Watcher*>(w.sibling.get())->sibling = &w;
    }
    EXPECT_FALSE(siblingActive);
}

}  // namespace
}  // namespace engine
