// Ray casts and overlap queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using QueryTest = PhysicsTest;

// Looks only for the one collider that GetComponent<Collider>() returns, so it suits objects with
// a single collider. For an object with several, `found` could hold a different one and this would
// still say no.
bool Holds(const std::vector<Collider*>& found, GameObject& o) {
    return std::find(found.begin(), found.end(), o.GetComponent<Collider>()) != found.end();
}

// The crate is a unit box centred at y = 0.5, so its top face is at y = 1, above the floor's face
// at y = 0. A ray going down from y = 10 has to stop there after 9 units.
TEST_F(QueryTest, RaycastReportsTheNearestHit) {
    Floor(0.0f);
    GameObject& crate = Box("Crate", {0.0f, 0.5f, 0.0f});
    Rigidbody& rb = Body(crate);
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance checked below is 9 in world units, not
    // 4.5 multiples of the direction.
    ASSERT_TRUE(world().Raycast({0.2f, 10.0f, 0.1f}, {0.0f, -2.0f, 0.0f}, hit));
    EXPECT_EQ(hit.collider.get(), crate.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody.get(), &rb);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    // A box has no triangles to name, so the index is -1.
    EXPECT_EQ(hit.triangleIndex, -1);

    // The same ray with its reach cut to 8.5 ends at y = 1.5, half a unit above the crate.
    EXPECT_FALSE(world().Raycast({0.2f, 10.0f, 0.1f}, {0.0f, -1.0f, 0.0f}, hit, 8.5f))
        << "out of reach";
    EXPECT_FALSE(world().Raycast({0.2f, 10.0f, 0.1f}, {0.0f, 1.0f, 0.0f}, hit));
    EXPECT_FALSE(world().Raycast({0.2f, 10.0f, 0.1f}, {0.0f, 0.0f, 0.0f}, hit)) << "no direction";
}

// A plain normalize squares the components in float: 1e20 squared is 1e40, above the largest float
// (about 3.4e38), and 1e-23 squared is 1e-46, which rounds to zero. Either would lose a direction
// that is perfectly usable, so these rays must still hit.
TEST_F(QueryTest, RaycastDirectionOfAnyFiniteLengthHits) {
    // Lengths whose square overflows or underflows a float: only the direction matters.
    Floor(0.0f);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        glm::vec3 direction;
        bool hits;
        float x;  // where it meets the floor, from (0, 5, 0)
    };
    // The slanted rays fall at 45 degrees from y = 5 and so meet the floor at x = 5, well within
    // the slab, which reaches x = 20. Zero, infinite and NaN directions must give a miss, even
    // when only one component is bad.
    const Case cases[] = {
        {"huge", {0.0f, -1e20f, 0.0f}, true, 0.0f},
        {"tiny", {0.0f, -1e-23f, 0.0f}, true, 0.0f},
        {"below the normal floats", {0.0f, -1e-40f, 0.0f}, true, 0.0f},
        {"huge and slanted", {3e25f, -3e25f, 0.0f}, true, 5.0f},
        {"tiny and slanted", {2e-30f, -2e-30f, 0.0f}, true, 5.0f},
        {"largest float", {0.0f, -std::numeric_limits<float>::max(), 0.0f}, true, 0.0f},
        {"zero", {0.0f, 0.0f, 0.0f}, false, 0.0f},
        {"infinite", {0.0f, -kInf, 0.0f}, false, 0.0f},
        {"not a number", {std::nanf(""), -1.0f, 0.0f}, false, 0.0f},
        {"not a number beside a length", {0.0f, -1.0f, std::nanf("")}, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_EQ(world().Raycast({0.0f, 5.0f, 0.0f}, c.direction, hit), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.point.x, c.x, 1e-3f);
        // The distance is checked against the real path length: 5 for the straight rays, about
        // 7.07 for the slanted ones.
        EXPECT_NEAR(hit.distance, glm::length(hit.point - glm::vec3(0.0f, 5.0f, 0.0f)), 1e-3f);
    }
    RaycastHit hit;
    // A NaN in the origin is a miss too, even with a good direction.
    EXPECT_FALSE(world().Raycast({std::nanf(""), 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
}

// Three things lie under the ray, from the top: the Mist trigger, the Glass on layer 3 and the
// floor. Each cast changes only the filter, so the collider that comes back shows what was
// skipped.
TEST_F(QueryTest, RaycastSkipsMaskedLayersAndTriggersUnlessAsked) {
    GameObject& floor = Floor(0.0f);
    GameObject& glass = Box("Glass", {0.0f, 2.0f, 0.0f});
    glass.SetLayer(3);
    GameObject& mist = Gate("Mist", {0.0f, 4.0f, 0.0f}, glm::vec3(1.0f));
    const glm::vec3 from(0.0f, 10.0f, 0.0f), down(0.0f, -1.0f, 0.0f);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast(from, down, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &glass);
    // The mask has one bit per layer. Clearing bit 3 hides the glass, and the trigger is still
    // skipped by default, so the floor is next.
    ASSERT_TRUE(world().Raycast(from, down, hit, 100.0f, ~(1u << 3)));
    EXPECT_EQ(&hit.collider->gameObject(), &floor);
    ASSERT_TRUE(world().Raycast(from, down, hit, 100.0f, kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(&hit.collider->gameObject(), &mist);
}

// No physics step runs between the two casts, so the query itself has to take up the new
// transform. The post's near face moves from x = -0.5 to x = 1.5.
TEST_F(QueryTest, RaycastSeesObjectsMovedSinceTheLastStep) {
    GameObject& post = Box("Post", {0.0f, 0.0f, 0.0f});
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit));
    post.transform().SetPosition({2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(world().Raycast({-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
}

TEST_F(QueryTest, RaycastPassesThroughTheIgnoredBodyAndReportsTheFirstOtherCollider) {
    // Down from y = 10: a cart (a body of two stacked boxes and a trigger cloud above them), a
    // static rack with a box and, below it, a ball on the same object, then the floor.
    GameObject& floor = Floor(0.0f);
    GameObject& cart = scene.CreateObject("Cart");
    Body(cart, false);
    GameObject& top = Box("Top", {0.0f, 6.0f, 0.0f});
    GameObject& lower = Box("Lower", {0.0f, 4.0f, 0.0f});
    GameObject& cloud = Gate("Cloud", {0.0f, 8.0f, 0.0f}, glm::vec3(1.0f));
    for (GameObject* part : {&top, &lower, &cloud}) part->transform().SetParent(&cart.transform());
    GameObject& rack = Box("Rack", {0.0f, 2.0f, 0.0f}, {1.0f, 0.2f, 1.0f});
    // The ball's centre is relative to the rack at y = 2, which puts it at y = 1 and its top at
    // 1.25. It makes the rack a static object with two colliders, to show that ignoring one leaves
    // the other in play.
    auto& ball = rack.AddComponent<SphereCollider>();
    ball.radius = 0.25f;
    ball.center = {0.1f, -1.0f, 0.2f};  // under the ray
    // Asked for by its own type, because the rack holds two colliders.
    Collider* rackBox = rack.GetComponent<BoxCollider>();
    Collider* topBox = top.GetComponent<Collider>();
    Collider* lowerBox = lower.GetComponent<Collider>();
    Collider* mist = cloud.GetComponent<Collider>();
    Collider* ground = floor.GetComponent<Collider>();

    struct Case {
        const char* what;
        float from;  // y the ray starts down from
        const Collider* ignore;
        QueryTriggers triggers;
        Collider* first;
        float y;
    };
    // Top faces under the ray: cloud 8.5, top box 6.5, rack box 2.1, ball 1.25. Ignoring any
    // collider of the cart, even its trigger, drops the whole body, while a static collider drops
    // only itself. The static cases start at y = 3, below the cart, whose lowest face is at 3.5.
    const Case cases[] = {
        {"nothing ignored", 10.0f, nullptr, QueryTriggers::Ignore, topBox, 6.5f},
        {"nothing ignored, triggers seen", 10.0f, nullptr, QueryTriggers::Collide, mist, 8.5f},
        {"one part: the whole body", 10.0f, topBox, QueryTriggers::Ignore, rackBox, 2.1f},
        {"another part, its trigger too", 10.0f, lowerBox, QueryTriggers::Collide, rackBox, 2.1f},
        {"the body's trigger: the body", 10.0f, mist, QueryTriggers::Collide, rackBox, 2.1f},
        {"a static collider: itself only", 3.0f, rackBox, QueryTriggers::Ignore, &ball, 1.25f},
        {"the ball beside it", 3.0f, &ball, QueryTriggers::Ignore, rackBox, 2.1f},
        {"something behind the ray's start", 10.0f, ground, QueryTriggers::Ignore, topBox, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(world().Raycast({0.1f, c.from, 0.2f}, {0.0f, -1.0f, 0.0f}, hit, 100.0f,
                                    kAllLayers, c.triggers, c.ignore));
        EXPECT_EQ(hit.collider.get(), c.first);
        EXPECT_NEAR(hit.point.y, c.y, 1e-4f);
        EXPECT_NEAR(hit.distance, c.from - c.y, 1e-3f);
    }

    // Ignoring the cart, the rack moved off the ray is no longer met (the floor is); moved above
    // the cart it is met first, and ignoring its box then reaches its ball.
    RaycastHit hit;
    // The rack now covers x = 4.5 to 5.5 and the ray runs at x = 0.1, so with the cart ignored
    // only the floor is left.
    rack.transform().SetPosition({5.0f, 2.0f, 0.0f});
    ASSERT_TRUE(world().Raycast({0.1f, 10.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, hit, 100.0f, kAllLayers,
                                QueryTriggers::Ignore, topBox));
    EXPECT_EQ(hit.collider.get(), ground);
    // The rack's box now tops out at 9.1 and its ball at 8.25, both above the cart's 6.5.
    rack.transform().SetPosition({0.0f, 9.0f, 0.0f});
    ASSERT_TRUE(world().Raycast({0.1f, 10.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, hit, 100.0f, kAllLayers,
                                QueryTriggers::Ignore, topBox));
    EXPECT_EQ(hit.collider.get(), rackBox);
    ASSERT_TRUE(world().Raycast({0.1f, 10.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, hit, 100.0f, kAllLayers,
                                QueryTriggers::Ignore, rackBox));
    EXPECT_EQ(hit.collider.get(), &ball);
    EXPECT_NEAR(hit.point.y, 8.25f, 1e-4f);
}

TEST_F(QueryTest, OverlapsFindWhatTouchesOrIsInside) {
    GameObject& near = Ball("Near", {1.0f, 0.0f, 0.0f}, 0.5f);
    GameObject& far = Ball("Far", {5.0f, 0.0f, 0.0f}, 0.5f);
    GameObject& inside = Ball("Inside", {0.0f, 0.0f, 0.0f}, 0.1f);
    GameObject& zone = Gate("Zone", {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f));
    // A body with two parts in reach: each part once.
    GameObject& cart = scene.CreateObject("Cart");
    Body(cart, false);
    GameObject& left = Box("Left", {-1.0f, 0.0f, 0.0f}, glm::vec3(0.5f));
    GameObject& right = Box("Right", {-1.0f, 0.0f, 1.0f}, glm::vec3(0.5f));
    left.transform().SetParent(&cart.transform());
    right.transform().SetParent(&cart.transform());

    // The nearest points lie 0.5 away for Near, 0.75 for Left and about 1.06 for Right, all within
    // 1.2. Far is 4.5 away. Zone comes as close as 0.5, so only its being a trigger keeps it out.
    const std::vector<Collider*> sphere = world().OverlapSphere({0.0f, 0.0f, 0.0f}, 1.2f);
    EXPECT_TRUE(Holds(sphere, near));
    EXPECT_TRUE(Holds(sphere, inside));
    EXPECT_TRUE(Holds(sphere, left));
    EXPECT_TRUE(Holds(sphere, right));
    EXPECT_FALSE(Holds(sphere, far));
    EXPECT_FALSE(Holds(sphere, zone)) << "triggers only when asked";
    // Near, Inside, Left and Right: an exact count also catches a collider listed twice.
    EXPECT_EQ(sphere.size(), 4u);
    EXPECT_TRUE(Holds(
        world().OverlapSphere({0.0f, 0.0f, 0.0f}, 1.2f, kAllLayers, QueryTriggers::Collide), zone));

    // Turned 45 degrees about y, a box's corner reaches the ball beside it; unturned it does not.
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The box argument is half extents: unturned, the face is at x = 0.45, short of the ball's
    // edge at 0.5. Turned, the corner reaches 0.45 * 1.414 = 0.64.
    EXPECT_FALSE(Holds(world().OverlapBox({0.0f, 0.0f, 0.0f}, glm::vec3(0.45f)), near));
    EXPECT_TRUE(Holds(world().OverlapBox({0.0f, 0.0f, 0.0f}, glm::vec3(0.45f), turned), near));

    // An upright capsule above the ball reaches it with its bottom cap only when low enough.
    EXPECT_FALSE(Holds(world().OverlapCapsule({1.0f, 1.6f, 0.0f}, 0.3f, 2.0f), near));
    // The height of 2 includes the caps, so the lowest point is 1 below the centre: 0.6 for the
    // capsule at 1.6, above the ball's top at 0.5, and 0.4 here.
    EXPECT_TRUE(Holds(world().OverlapCapsule({1.0f, 1.4f, 0.0f}, 0.3f, 2.0f), near));
    // The other arguments are those that just found the ball, so an empty result can only come
    // from the bad value.
    for (const float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        EXPECT_TRUE(world().OverlapCapsule({1.0f, 1.4f, 0.0f}, bad, 2.0f).empty()) << bad;
        EXPECT_TRUE(world().OverlapCapsule({1.0f, 1.4f, 0.0f}, 0.3f, bad).empty()) << bad;
        // 0 and -1 are ordinary coordinates, so only NaN and infinity are tried as a position.
        if (!std::isfinite(bad)) {
            EXPECT_TRUE(world().OverlapCapsule({1.0f, bad, 0.0f}, 0.3f, 2.0f).empty()) << bad;
        }
    }
}

}  // namespace
}  // namespace engine::testing
