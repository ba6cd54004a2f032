// What a query takes up before it runs: whatever moved or changed since the last step or query,
// and nothing else.

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using SyncTest = PhysicsTest;

// Whether a ray straight down at `x` hits `target`.
bool HitsAt(PhysicsWorld& world, float x, const GameObject& target) {
    RaycastHit hit;
    return world.Raycast({x, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit) &&
           &hit.collider->gameObject() == &target;
}

TEST_F(SyncTest, QueryAfterAMoveSeesTheNewPlace) {
    // A crate under a rack under a shelf, and a loose board, at x = 0; each case moves it to
    // x = 5 by some link of its chain (twice where a second move meets a subtree stamped already).
    struct Case {
        const char* name;
        bool body;   // the rack is a body, the crate its part
        bool board;  // the board is the one that moves, not the crate
        std::function<void(GameObject& shelf, GameObject& rack, GameObject& crate,
                           GameObject& board)>
            move;
    };
    const glm::vec3 right(5.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {"itself", false, false,
         [&](GameObject&, GameObject&, GameObject& crate, GameObject&) {
             crate.transform().SetPosition(crate.transform().position() + right);
         }},
        {"its parent", false, false,
         [&](GameObject&, GameObject& rack, GameObject&, GameObject&) {
             rack.transform().SetLocalPosition(right);
         }},
        {"its grandparent", false, false,
         [&](GameObject& shelf, GameObject&, GameObject&, GameObject&) {
             shelf.transform().SetLocalPosition(right);
         }},
        {"itself, then its parent", false, false,
         [&](GameObject&, GameObject& rack, GameObject& crate, GameObject&) {
             crate.transform().SetLocalPosition({2.0f, 0.5f, 0.0f});
             rack.transform().SetLocalPosition({3.0f, 0.0f, 0.0f});
         }},
        {"its parent, then the parent's parent", false, false,
         [&](GameObject& shelf, GameObject& rack, GameObject&, GameObject&) {
             rack.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
             shelf.transform().SetLocalPosition({4.0f, 0.0f, 0.0f});
         }},
        {"its parent turned", false, false,
         [&](GameObject&, GameObject& rack, GameObject& crate, GameObject&) {
             crate.transform().SetLocalPosition({0.0f, 0.5f, 5.0f});
             rack.transform().SetLocalRotation(
                 glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
         }},
        {"a new parent that moved first", false, true,
         [&](GameObject&, GameObject& rack, GameObject&, GameObject& board) {
             rack.transform().SetLocalPosition(right);
             board.transform().SetParent(&rack.transform(), false);
         }},
        {"its body's object", true, false,
         [&](GameObject&, GameObject& rack, GameObject&, GameObject&) {
             rack.transform().SetLocalPosition(right);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& shelf = scene.CreateObject("Shelf");
        GameObject& rack = scene.CreateObject("Rack");
        rack.transform().SetParent(&shelf.transform());
        GameObject& crate = Box("Crate", {0.0f, 0.5f, 0.0f});
        crate.transform().SetParent(&rack.transform());
        GameObject& board = Box("Board", {0.0f, 0.5f, 0.0f});
        if (c.body) Body(rack, false).isKinematic = true;
        GameObject& moved = c.board ? board : crate;
        (c.board ? crate : board).SetActive(false);
        ASSERT_TRUE(HitsAt(world(), 0.0f, moved));
        ASSERT_FALSE(HitsAt(world(), 5.0f, moved));

        c.move(shelf, rack, crate, board);
        EXPECT_TRUE(HitsAt(world(), 5.0f, moved));
        EXPECT_FALSE(HitsAt(world(), 0.0f, moved));
        DestroyNow({&shelf, &board});
    }
}

TEST_F(SyncTest, QueryAfterNothingMovedReadsNothingAgain) {
    Floor(0.0f);
    GameObject& crate = Box("Crate", {0.0f, 0.5f, 0.0f});
    GameObject& cart = Box("Cart", {3.0f, 0.5f, 0.0f});
    Box("Handle", {3.0f, 1.5f, 0.0f}).transform().SetParent(&cart.transform());
    GameObject& ball = Ball("Ball", {-3.0f, 0.25f, 0.0f});
    Body(ball, false).isKinematic = true;
    StepPhysics();

    RaycastHit hit;
    world().Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit);
    EXPECT_EQ(world().lastSynced(), 0) << "a step just took everything up";
    world().OverlapSphere({0.0f, 0.5f, 0.0f}, 1.0f);
    EXPECT_EQ(world().lastSynced(), 0);

    // A set that changes nothing moves nothing.
    crate.transform().SetPosition(crate.transform().position());
    world().CapsuleCast({0.0f, 5.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, 0.3f, 1.0f, hit);
    EXPECT_EQ(world().lastSynced(), 0);

    cart.transform().SetPosition({4.0f, 0.5f, 0.0f});
    world().Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit);
    EXPECT_EQ(world().lastSynced(), 2) << "the cart and its handle";
    world().Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit);
    EXPECT_EQ(world().lastSynced(), 0);

    ball.transform().SetPosition({-3.0f, 2.0f, 0.0f});
    world().Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit);
    EXPECT_EQ(world().lastSynced(), 2) << "the ball's body and its collider";
}

TEST_F(SyncTest, QueryAfterAChangeInPlaceSeesIt) {
    // Changes that move nothing; the next query must still find the crate as they left it.
    struct Case {
        const char* name;
        std::function<void(GameObject& crate)> change;
        bool hitAtCenter, hitAside;  // a ray at x = 0, and at x = 1.5
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         false, false},
        {"object switched off", [](GameObject& o) { o.SetActive(false); }, false, false},
        {"object destroyed",
         [this](GameObject& o) {
             scene.Destroy(&o);
             scene.FlushDestroyed();
         },
         false, false},
        {"made a trigger", [](GameObject& o) { o.GetComponent<Collider>()->isTrigger = true; },
         false, false},
        {"made larger", [](GameObject& o) { o.GetComponent<BoxCollider>()->size.x = 4.0f; }, true,
         true},
        {"centre moved", [](GameObject& o) { o.GetComponent<Collider>()->center.x = 1.5f; }, false,
         true},
        {"scaled",
         [](GameObject& o) {
             o.transform().SetLocalScale({4.0f, 1.0f, 1.0f});
         },
         true, true},
        {"layer masked", [](GameObject& o) { o.SetLayer(5); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& crate = Box("Crate", {0.0f, 0.5f, 0.0f});
        ASSERT_TRUE(HitsAt(world(), 0.0f, crate));
        c.change(crate);
        // The mask leaves layer 5 out.
        auto hits = [&](float x) {
            RaycastHit hit;
            return world().Raycast({x, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f,
                                   kAllLayers & ~(1u << 5)) &&
                   hit.collider->gameObject().name() == "Crate";
        };
        EXPECT_EQ(hits(0.0f), c.hitAtCenter);
        EXPECT_EQ(hits(1.5f), c.hitAside);
        if (FindObjectByPath(scene, "Crate")) DestroyNow({&crate});
    }
}

TEST_F(SyncTest, TriggerNoticesAChangeWhileNeitherSideMoves) {
    // A still ball gate and a still crate whose bounds meet but whose shapes do not; each case
    // changes a shape, not a place, so the gate's answer of the step before no longer holds.
    struct Case {
        const char* name;
        std::function<void(GameObject& gate, GameObject& crate)> change;
        const char* enters;  // what the gate then hears
    };
    const Case cases[] = {
        {"the gate grows",
         [](GameObject& gate, GameObject&) { gate.GetComponent<SphereCollider>()->radius = 1.5f; },
         "enter Crate"},
        {"the crate grows",
         [](GameObject&, GameObject& crate) {
             crate.GetComponent<BoxCollider>()->size = glm::vec3(1.6f);
         },
         "enter Crate"},
        {"the crate's collider moves within its body",
         [](GameObject&, GameObject& crate) {
             crate.GetComponent<Collider>()->center = {-0.3f, -0.3f, 0.0f};
         },
         "enter Crate"},
        {"the crate grows a second collider",
         [this](GameObject&, GameObject& crate) {
             GameObject& arm = scene.CreateObject("Arm");
             arm.transform().SetParent(&crate.transform(), false);
             arm.transform().SetLocalPosition({-0.6f, -0.6f, 0.0f});
             arm.AddComponent<BoxCollider>();
         },
         "enter Arm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Ball("Gate", {0.0f, 0.0f, 0.0f}, 1.0f);
        gate.GetComponent<Collider>()->isTrigger = true;
        gate.AddComponent<EventLog>();
        // Its corner is 1.13 from the gate's centre; its box reaches into the gate's.
        GameObject& crate = Box("Crate", {1.3f, 1.3f, 0.0f});
        Body(crate, false).isKinematic = true;
        StepPhysics(3);
        ASSERT_GT(world().overlappingPairs(), 0) << "the bounds meet";
        ASSERT_TRUE(LogOf(gate).empty());
        c.change(gate, crate);
        StepPhysics(2);
        EXPECT_EQ(LogOf(gate), (Log{c.enters}));
        DestroyNow({&gate, &crate});
    }
}

}  // namespace
}  // namespace engine::testing
