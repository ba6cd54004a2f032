/*
 * Checks when destroyed objects and components stop working, when they are freed and how often
 * their hooks run. Scene::Destroy only queues; the end of a frame, or FlushDestroyed between
 * frames, frees the queue and makes every Ref to its contents read as none. Counter tallies
 * OnDisable and OnDestroy into counts owned by the fixture, while Hooked lets a test run its own
 * action from a chosen hook. With these the tests cover repeated and chained destruction, flushes
 * at forbidden and allowed moments, and the teardown of a whole scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// Both pointers must be set before a hook runs, since the hooks write through them unchecked;
// AddCounter does this straight after adding the component.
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

// Counts comes first in the base list on purpose: bases are destroyed in reverse order, so the
// scene in SceneFixture goes while the counters still exist.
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
    // Lookup by name already skips a queued object, although childRef still resolves to it.
    EXPECT_EQ(scene.Find("child"), nullptr);

    StepFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(counter);
    EXPECT_EQ(counter.get(), nullptr);
    // One for the parent's Counter and one for the child's: three Destroy calls on the same tree
    // still run each hook once.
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
    // Even if `fresh` took over the memory of the old object, the two refs must differ, so
    // comparing addresses alone would not be enough.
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

// Runs the case's action from the hook it names.
struct Hooked : Component {
    std::function<void(Hooked&)> fixedUpdate, update, lateUpdate, call, onDestroy;
    void FixedUpdate() override { Run(fixedUpdate); }
    void Update() override { Run(update); }
    void LateUpdate() override { Run(lateUpdate); }
    void OnDestroy() override { Run(onDestroy); }
    void Call() { Run(call); }
    // Registers Call under its name, which is how Invoke("Call", ...) finds it.
    static void Reflect(auto& r) { r.Method("Call", &Hooked::Call); }
    void Run(const std::function<void(Hooked&)>& action) {
        // Calling an empty std::function throws, so hooks that a test leaves unset are skipped
        // here.
        if (action) action(*this);
    }
};

// A single frame has to free all three objects, so freeing must go on until the queue stays empty:
// each OnDestroy adds the next object while the queue is being worked through.
TEST_F(DestroyTest, WhatIsDestroyedLateInTheFrameIsFreedInThatFrame) {
    GameObject& late = scene.CreateObject("late");
    GameObject& chained = scene.CreateObject("chained");
    GameObject& chainedAgain = scene.CreateObject("chainedAgain");
    Hooked& h = scene.CreateObject("h").AddComponent<Hooked>();
    bool done = false;
    h.lateUpdate = [&](Hooked& self) {
        if (done) return;
        done = true;
        self.scene().Destroy(&late);
    };
    // late's OnDestroy destroys chained, whose OnDestroy destroys chainedAgain.
    late.AddComponent<Hooked>().onDestroy = [&](Hooked& self) { self.scene().Destroy(&chained); };
    chained.AddComponent<Hooked>().onDestroy = [&](Hooked& self) {
        self.scene().Destroy(&chainedAgain);
    };
    // The refs are taken before the frame because the plain references dangle once it ends.
    const Ref<GameObject> refs[] = {&late, &chained, &chainedAgain};
    StepFrames(1);
    for (const Ref<GameObject>& ref : refs) EXPECT_FALSE(ref);
    // Only the object holding `h` is left.
    EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(DestroyTest, FlushingInsideAFrameIsRefusedAndTheFrameFreesTheQueueAfterwards) {
    struct Case {
        const char* name;
        void (*arm)(Hooked&, std::function<void(Hooked&)> flush);
    };
    const Case cases[] = {
        {"from FixedUpdate", [](Hooked& h, auto flush) { h.fixedUpdate = flush; }},
        {"from Update", [](Hooked& h, auto flush) { h.update = flush; }},
        {"from LateUpdate", [](Hooked& h, auto flush) { h.lateUpdate = flush; }},
        {"from a delayed call",
         [](Hooked& h, auto flush) {
             h.call = flush;
             // The test counts on a zero delay still running inside the stepped frame and not
             // within Invoke itself, where no frame is under way and a flush would be allowed.
             h.Invoke("Call", 0.0f);
         }},
        {"from a routine",
         [](Hooked& h, auto flush) {
             // The lambda captures nothing and takes `f` by value, so the coroutine keeps its own
             // copy across the wait; captures would belong to the lambda object, which is gone by
             // the time the routine resumes.
             auto routine = [](Hooked& self, std::function<void(Hooked&)> f) -> Routine {
                 co_await NextFrame{};
                 f(self);
             };
             h.StartCoroutine(routine(h, flush));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The victim comes after the flusher: the frame would still walk it.
        Hooked& flusher = scene.CreateObject("flusher").AddComponent<Hooked>();
        GameObject& victim = scene.CreateObject("victim");
        Counter& counter = AddCounter(victim);
        const Ref<Counter> counterRef = &counter;
        bool armed = true;
        c.arm(flusher, [&](Hooked& self) {
            if (!armed) return;
            // Disarmed before acting, because the hook may run again in the second frame, when the
            // victim must not be destroyed once more.
            armed = false;
            self.scene().Destroy(&victim);
            self.scene().FlushDestroyed();
        });
        // The count carries over between cases, so each compares with its own start: the first
        // goes from 0 to 1, the second from 1 to 2.
        const int before = destroyed;
        EXPECT_THROW(StepFrames(1, 0.02f), std::logic_error);
        EXPECT_TRUE(counterRef) << "nothing is freed by the refused flush";
        EXPECT_EQ(destroyed, before);

        StepFrames(1, 0.02f);  // the scene runs on; this frame frees the queue
        EXPECT_FALSE(counterRef);
        EXPECT_EQ(destroyed, before + 1);
        // The flusher's action refers to locals of this loop pass, so the flusher must be gone
        // before the pass ends.
        scene.Destroy(&flusher.gameObject());
        scene.FlushDestroyed();  // between frames: allowed
    }
}

// Unlike a flush from an update hook, one made while the queue is already being freed does not
// throw. The object it queues is still freed in the same frame, and its OnDestroy runs once.
TEST_F(DestroyTest, FlushingFromOnDestroyDuringAFlushIsHarmless) {
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    AddCounter(b);
    a.AddComponent<Hooked>().onDestroy = [&](Hooked& self) {
        self.scene().Destroy(&b);
        self.scene().FlushDestroyed();
    };
    const Ref<GameObject> aRef = &a, bRef = &b;
    scene.Destroy(&a);
    StepFrames(1);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(destroyed, 1);
}

// Teardown hooks (a collider leaving the physics world, say) must not reach components whose
// OnDisable has already run.
TEST(SceneTeardownTest, NothingIsActiveOnceTeardownHasBegun) {
    struct Watcher : Component {
        Ref<Component> sibling;
        bool* siblingActiveAtDestroy = nullptr;
        void OnDestroy() override { *siblingActiveAtDestroy = sibling->isActiveAndEnabled(); }
    };
    // Starts as true and lives outside the block, so the check passes only if an OnDestroy ran
    // during teardown and wrote false.
    bool siblingActive = true;
    {
        Scene scene;
        GameObject& o = scene.CreateObject("o");
        Watcher& w = o.AddComponent<Watcher>();
        // The two watchers point at each other, so the test does not depend on which of them is
        // destroyed first.
        w.sibling = &o.AddComponent<Watcher>();
        w.siblingActiveAtDestroy = &siblingActive;
        static_cast<Watcher*>(w.sibling.get())->siblingActiveAtDestroy = &siblingActive;
        static_cast<Watcher*>(w.sibling.get())->sibling = &w;
    }
    EXPECT_FALSE(siblingActive);
}

}  // namespace
}  // namespace engine
