/*
 * Builds small object trees and, in every test but the lookup one, copies them with
 * Scene::Instantiate and compares the copy with the original. Linker carries a plain value,
 * references and an event, so one copy shows which data travels, which references move to the copy
 * and which still point outside. Templates get no hooks, so what throws in Awake or OnEnable can
 * be put on one without harm and fails only when its copy wakes. Start needs a frame, so tests
 * step frames by hand before they read its counter. The failure test also uses two global
 * counters, which it resets for each case.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/mesh/primitives.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_event.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// The registered members cover what a copy must handle differently: a value, a single reference, a
// list of references and an event holding a bound call. The two counters stay unregistered, so
// they tell what happened to this one instance.
struct Linker : Component {
    int price = 0;
    Ref<GameObject> target;
    std::vector<Ref<Component>> others;
    SceneEvent<> onDone;
    int runtimeState = 0;  // not registered: a copy starts fresh
    int started = 0;

    void Start() override { ++started; }
    void Touch() { ++runtimeState; }

    // A copy takes over only what is registered here. Touch is registered as well because BindCall
    // looks it up by its name.
    static void Reflect(auto& r) {
        r.Field("price", &Linker::price);
        r.Field("target", &Linker::target);
        r.Field("others", &Linker::others);
        r.Field("onDone", &Linker::onDone);
        r.Method("Touch", &Linker::Touch);
    }
};

class InstantiateTest : public testing::SceneFixture {};

// The template holds "owner" while "outside" stands apart from it, so each reference below can be
// judged by whether its target lies within the copied tree.
TEST_F(InstantiateTest, CopiesRemapInnerReferencesAndKeepOuterOnes) {
    GameObject& outside = scene.CreateObject("outside");
    GameObject& yard = scene.CreateObject("yard");

    GameObject& tpl = scene.CreateTemplate("deal");
    GameObject& inner = scene.CreateObject("owner", &tpl);
    inner.transform().SetLocalPosition({1, 2, 3});
    Linker& a = tpl.AddComponent<Linker>();
    Linker& b = inner.AddComponent<Linker>();
    a.price = 300;
    a.target = &inner;
    // One list mixes an inner and an outer component, so remapping has to be decided for each
    // element and not for the list as a whole.
    a.others = {Ref<Component>(&b), Ref<Component>(&outside.AddComponent<Linker>())};
    a.onDone.AddBoundCall(BindCall(b, "Touch", {}));
    // Anything but zero will do: the copy's 0 then proves that the value was left behind.
    a.runtimeState = 7;
    b.target = &outside;
    tpl.transform().SetLocalPosition({5, 0, 0});

    // The frame gives the template a chance to be started, which the next line shows did not
    // happen.
    StepFrames(1);
    EXPECT_EQ(a.started, 0) << "templates get no hooks";

    GameObject& copy = scene.Instantiate(tpl, &yard);
    auto* ca = copy.GetComponent<Linker>();
    ASSERT_NE(ca, nullptr);
    // Asserted before GetChild(0), which needs the child to exist.
    ASSERT_EQ(copy.transform().childCount(), 1u);
    GameObject& copyInner = copy.transform().GetChild(0)->gameObject();
    auto* cb = copyInner.GetComponent<Linker>();

    EXPECT_FALSE(copy.isTemplate());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.transform().parent(), &yard.transform());
    // The local position is carried over unchanged under the new parent, so (5, 0, 0) is now
    // measured from the yard.
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(copyInner.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(ca->price, 300);
    EXPECT_EQ(ca->runtimeState, 0);
    EXPECT_EQ(ca->target.get(), &copyInner);                         // inner: remapped
    EXPECT_EQ(ca->others[0].get(), cb);                              // inner component: remapped
    EXPECT_EQ(ca->others[1].get(), outside.GetComponent<Linker>());  // outer: kept
    EXPECT_EQ(cb->target.get(), &outside);

    ca->onDone.Invoke();  // the bound call targets the copy, not the template
    EXPECT_EQ(cb->runtimeState, 1);
    EXPECT_EQ(b.runtimeState, 0);

    StepFrames(1);
    EXPECT_EQ(ca->started, 1);
    EXPECT_EQ(a.started, 0);
}

// Both flags belong to the part itself, so the copy keeps them even though its root goes live.
TEST_F(InstantiateTest, InactiveChildAndDisabledComponentStaySoInTheCopy) {
    GameObject& tpl = scene.CreateTemplate("t");
    GameObject& hidden = scene.CreateObject("hidden", &tpl);
    hidden.SetActive(false);
    tpl.AddComponent<Linker>().SetEnabled(false);
    GameObject& copy = scene.Instantiate(tpl);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(copy.GetComponent<Linker>()->enabled());
    StepFrames(1);
    // The frame would start an enabled component on this active object; the disabled one must
    // still read 0.
    EXPECT_EQ(copy.GetComponent<Linker>()->started, 0);
}

// The new parent lies inside the tree being copied, so a copy that walked the live children after
// attaching itself would meet its own root. The tree a > b > c must become b with two children: c,
// and a copy of a holding one b and one c.
TEST_F(InstantiateTest, ACopyPlacedInsideItsOwnTreeCopiesOnlyTheOriginal) {
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b", &a);
    scene.CreateObject("c", &b);
    // Taken so the last check can show that the copy hangs under b and adds no root.
    const std::size_t before = scene.roots().size();

    GameObject& copy = scene.Instantiate(a, &b);
    EXPECT_EQ(copy.transform().parent(), &b.transform());
    ASSERT_EQ(copy.transform().childCount(), 1u);  // its b
    const Transform& copiedB = *copy.transform().GetChild(0);
    EXPECT_EQ(copiedB.gameObject().name(), "b");
    ASSERT_EQ(copiedB.childCount(), 1u);  // its c, and not the copy itself
    EXPECT_EQ(copiedB.GetChild(0)->gameObject().name(), "c");
    EXPECT_EQ(copiedB.GetChild(0)->childCount(), 0u);
    EXPECT_EQ(b.transform().childCount(), 2u);  // c and the copy
    EXPECT_EQ(scene.roots().size(), before);
}

// Only root and leaf carry a Linker. From mid, the upward search must therefore reach root and the
// downward search leaf, while a plain lookup finds nothing.
TEST_F(InstantiateTest, LooksComponentsUpOnTheObjectItsParentsAndChildren) {
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = scene.CreateObject("mid", &root);
    GameObject& leaf = scene.CreateObject("leaf", &mid);
    Linker& onRoot = root.AddComponent<Linker>();
    Linker& onLeaf = leaf.AddComponent<Linker>();
    EXPECT_EQ(mid.GetComponent<Linker>(), nullptr);
    EXPECT_EQ(mid.GetComponentInParent<Linker>(), &onRoot);
    EXPECT_EQ(leaf.GetComponentInParent<Linker>(), &onLeaf);  // itself first
    EXPECT_EQ(mid.GetComponentInChildren<Linker>(), &onLeaf);
    // The downward search also begins with the object itself, so root's own component wins over
    // the one on leaf.
    EXPECT_EQ(root.GetComponentInChildren<Linker>(), &onRoot);
}

// Without a default constructor it can be added by hand with an argument, but a copy has no
// argument to create it with.
struct NeedsArgs : Component {
    explicit NeedsArgs(int) {}
};

TEST_F(InstantiateTest, ComponentThatCannotBeCreatedFailsWithoutAHalfCopy) {
    GameObject& tpl = scene.CreateTemplate("t");
    tpl.AddComponent<NeedsArgs>(1);
    // Counted after the template is made, so the template is part of the number and only a
    // leftover copy could change it.
    const std::size_t before = scene.roots().size();
    EXPECT_THROW(scene.Instantiate(tpl), std::logic_error);
    EXPECT_EQ(scene.roots().size(), before);
}

// Destroy only queues, so both originals can still be read when they are copied. The first half
// queues a single component, the second a whole object.
TEST_F(InstantiateTest, AComponentQueuedForDestructionIsNotCopiedButAQueuedObjectsAre) {
    GameObject& car = scene.CreateObject("car");
    car.AddComponent<Linker>().price = 1;
    // Two components of one type, told apart by price: the copy must hold the 1 and not the 2.
    Linker& broken = car.AddComponent<Linker>();
    broken.price = 2;
    scene.Destroy(&broken);  // in the frame the copy is made, before the frame frees it
    GameObject& copy = scene.Instantiate(car);
    ASSERT_EQ(copy.GetComponents<Linker>().size(), 1u);
    EXPECT_EQ(copy.GetComponent<Linker>()->price, 1);

    // A tree queued as a whole is copied whole: the copy is a new, live object.
    GameObject& old = scene.CreateObject("old");
    old.AddComponent<Linker>().price = 3;
    scene.CreateObject("wheel", &old).AddComponent<Linker>().price = 4;
    scene.Destroy(&old);
    GameObject& renewed = scene.Instantiate(old);
    ASSERT_NE(renewed.GetComponent<Linker>(), nullptr);
    EXPECT_EQ(renewed.GetComponent<Linker>()->price, 3);
    ASSERT_NE(renewed.GetComponentInChildren<Linker>(), nullptr);
    EXPECT_EQ(renewed.transform().GetChild(0)->gameObject().GetComponent<Linker>()->price, 4);

    // A Ref turns false once its object is gone, whereas the plain references would dangle. The
    // frame below carries out the queued destruction, so the Refs are asserted before copy and
    // renewed are used again.
    const Ref<GameObject> copyRef = &copy, renewedRef = &renewed;
    StepFrames(1);
    ASSERT_TRUE(copyRef);
    ASSERT_TRUE(renewedRef);
    EXPECT_EQ(copy.GetComponents<Linker>().size(), 1u);
    EXPECT_EQ(copy.GetComponent<Linker>()->started, 1);
    EXPECT_EQ(renewed.GetComponent<Linker>()->started, 1);
}

// The copy's components that woke before one threw; they must be taken down with the copy.
int wokenCopies = 0;
int destroyedCopies = 0;

// Sits on the template's root in each case, to show whether a component that woke before the
// failure also gets its OnDestroy.
struct Wakes : Component {
    void Awake() override { ++wokenCopies; }
    void OnDestroy() override { ++destroyedCopies; }
};

// Throws from one of two hooks, so a failure can be placed at either stage of waking.
struct ThrowsOnWaking : Component {
    bool inAwake = true;  // else in OnEnable
    void Awake() override {
        if (inAwake) throw std::runtime_error("cannot wake");
    }
    void OnEnable() override {
        if (!inAwake) throw std::runtime_error("cannot enable");
    }
    // Registered so that the copy takes over the hook chosen on the template; otherwise the copy
    // would fall back to true and the OnEnable case would test Awake again.
    static void Reflect(auto& r) { r.Field("inAwake", &ThrowsOnWaking::inAwake); }
};

// Each case fills a template that can be built without error but whose copy cannot go live.
// Instantiate must then throw and leave neither objects nor colliders behind.
TEST_F(InstantiateTest, ACopyThatThrowsAsItWakesIsTakenOutWholeAndTheErrorPassesOn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing and get the
        // scene passed in.
        void (*build)(Scene&, GameObject& tpl);
    };
    const Case cases[] = {
        {"a component's Awake throws",
         [](Scene& s, GameObject& tpl) {
             s.CreateObject("part", &tpl).AddComponent<ThrowsOnWaking>().inAwake = true;
         }},
        {"a component's OnEnable throws",
         [](Scene& s, GameObject& tpl) {
             s.CreateObject("part", &tpl).AddComponent<ThrowsOnWaking>().inAwake = false;
         }},
        {"a concave mesh collider with a dynamic body",
         [](Scene&, GameObject& tpl) {
             // This case and the next add the same two components in opposite order, so the
             // refusal must not depend on which of them comes first.
             tpl.AddComponent<MeshCollider>().SetSharedMesh(primitives::MakeBox());
             tpl.AddComponent<Rigidbody>();
         }},
        {"a dynamic body with a concave mesh collider",
         [](Scene&, GameObject& tpl) {
             tpl.AddComponent<Rigidbody>();
             tpl.AddComponent<MeshCollider>().SetSharedMesh(primitives::MakeBox());
         }},
    };
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& tpl = scene.CreateTemplate("body");
        // Added before the failing part, so it has already woken when the exception comes.
        tpl.AddComponent<Wakes>();
        c.build(scene, tpl);
        // Reset after the template is built, so that only hooks of the copy are counted.
        wokenCopies = destroyedCopies = 0;
        const std::size_t roots = scene.roots().size();

        EXPECT_ANY_THROW(scene.Instantiate(tpl));
        EXPECT_EQ(scene.roots().size(), roots) << "nothing of the copy is left";
        EXPECT_EQ(wokenCopies, 1);
        EXPECT_EQ(destroyedCopies, 1) << "what woke is torn down";
        // The templates and their copies sit at the origin, so a collider left in the physics
        // world would be found by this sphere.
        EXPECT_TRUE(world.OverlapSphere(glm::vec3(0.0f), 2.0f).empty());
        // Runs physics and hooks after the failure, which would trip over anything still
        // registered from the failed copy.
        EXPECT_NO_THROW(StepFrames(3, 0.02f));

        scene.Destroy(&tpl);
        // No frame follows to free the template, so the queue is emptied by hand before the next
        // case counts the roots.
        scene.FlushDestroyed();
    }
}

}  // namespace
}  // namespace engine
