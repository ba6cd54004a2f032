// Collision enter: once per touching pair, with the impact's relative velocity (taken before the
// step, so a body that bounced still reports how fast it came) and every contact point.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using CollisionTest = PhysicsTest;

/// Remembers its body's velocity at every FixedUpdate, which runs before the world steps.
class VelocityProbe : public Component {
public:
    glm::vec3 beforeStep{0.0f};
    glm::vec3 atImpact{0.0f};

    void FixedUpdate() override { beforeStep = gameObject().GetComponent<Rigidbody>()->velocity(); }
    void OnCollisionEnter(const Collision&) override { atImpact = beforeStep; }
};

TEST_F(CollisionTest, BoxLandingFlatReportsItsImpactAndFourCorners) {
    GameObject& floor = Floor(0.0f);
    floor.AddComponent<EventLog>();
    GameObject& box = Box("Crate", {0.0f, 1.5f, 0.0f});
    EventLog& log = box.AddComponent<EventLog>();
    VelocityProbe& probe = box.AddComponent<VelocityProbe>();
    Body(box);

    StepPhysics(150);  // lands, settles, rests
    ASSERT_EQ(log.collisions.size(), 1u) << "one enter however long it rests";
    const Collision& hit = log.collisions[0];
    EXPECT_EQ(hit.gameObject.get(), &floor);
    EXPECT_EQ(hit.collider.get(), floor.GetComponent<Collider>());
    EXPECT_FALSE(hit.rigidbody);
    // The floor's velocity relative to the falling box: the box's own, reversed.
    EXPECT_GT(-probe.atImpact.y, 3.0f);
    EXPECT_NEAR(hit.relativeVelocity.y, -probe.atImpact.y, 1e-5f);
    EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-5f);

    ASSERT_EQ(hit.contacts.size(), 4u);
    for (const ContactPoint& c : hit.contacts) {
        EXPECT_NEAR(c.point.y, 0.0f, 0.1f);
        EXPECT_NEAR(std::abs(c.point.x), 0.5f, 0.01f);
        EXPECT_NEAR(std::abs(c.point.z), 0.5f, 0.01f);
        EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "from the floor towards the box";
        EXPECT_EQ(c.thisCollider.get(), box.GetComponent<Collider>());
        EXPECT_EQ(c.otherCollider.get(), floor.GetComponent<Collider>());
    }

    // The floor hears the same impact from its side.
    const std::vector<Collision>& floorHeard = floor.GetComponent<EventLog>()->collisions;
    ASSERT_EQ(floorHeard.size(), 1u);
    EXPECT_EQ(floorHeard[0].gameObject.get(), &box);
    EXPECT_EQ(floorHeard[0].rigidbody.get(), box.GetComponent<Rigidbody>());
    EXPECT_NEAR(floorHeard[0].relativeVelocity.y, probe.atImpact.y, 1e-5f);
    ASSERT_EQ(floorHeard[0].contacts.size(), 4u);
    EXPECT_NEAR(floorHeard[0].contacts[0].normal.y, -1.0f, 1e-3f);
}

TEST_F(CollisionTest, BodiesThatBounceApartReportTheirApproachSpeed) {
    GameObject& a = Ball("A", {-2.0f, 0.0f, 0.0f}, 0.5f);
    GameObject& b = Ball("B", {2.0f, 0.0f, 0.0f}, 0.5f);
    a.GetComponent<Collider>()->bounciness = b.GetComponent<Collider>()->bounciness = 1.0f;
    EventLog& logA = a.AddComponent<EventLog>();
    EventLog& logB = b.AddComponent<EventLog>();
    Rigidbody& ra = Body(a, false);
    Rigidbody& rb = Body(b, false);
    ra.SetVelocity({5.0f, 0.0f, 0.0f});
    rb.SetVelocity({-3.0f, 0.0f, 0.0f});

    StepPhysics(40);
    EXPECT_LT(ra.velocity().x, 0.0f) << "A bounced back";
    ASSERT_EQ(logA.collisions.size(), 1u);
    ASSERT_EQ(logB.collisions.size(), 1u);
    EXPECT_NEAR(logA.collisions[0].relativeVelocity.x, -8.0f, 1e-4f);  // B relative to A
    EXPECT_NEAR(logB.collisions[0].relativeVelocity.x, 8.0f, 1e-4f);
    EXPECT_EQ(logA.collisions[0].rigidbody.get(), &rb);
    ASSERT_FALSE(logA.collisions[0].contacts.empty());
    EXPECT_NEAR(logA.collisions[0].contacts[0].normal.x, -1.0f, 1e-3f) << "from B towards A";
}

TEST_F(CollisionTest, EveryColliderOfABodyThatTouchesIsNamedAndHears) {
    GameObject& floor = Floor(0.0f);
    GameObject& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({0.0f, 1.0f, 0.0f});
    EventLog& cartLog = cart.AddComponent<EventLog>();
    EventLog& muted = cart.AddComponent<EventLog>();
    muted.SetEnabled(false);
    Body(cart);
    GameObject& left = Box("Left", {-1.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
    GameObject& right = Box("Right", {1.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
    GameObject& roof = Box("Roof", {0.0f, 1.5f, 0.0f}, glm::vec3(0.5f));
    for (GameObject* part : {&left, &right, &roof}) {
        part->transform().SetParent(&cart.transform());
        part->AddComponent<EventLog>();
    }

    StepPhysics(60);
    ASSERT_EQ(cartLog.collisions.size(), 1u) << "one pair: the cart and the floor";
    const Collision& hit = cartLog.collisions[0];
    EXPECT_EQ(hit.gameObject.get(), &floor);
    EXPECT_EQ(hit.contacts.size(), 8u) << "four corners under each foot";
    for (const ContactPoint& c : hit.contacts) {
        GameObject& part = c.thisCollider->gameObject();
        EXPECT_TRUE(&part == &left || &part == &right) << part.name();
        EXPECT_EQ(c.point.x < 0.0f, &part == &left);
    }
    EXPECT_EQ(LogOf(left), (std::vector<std::string>{"hit Floor"}));
    EXPECT_EQ(LogOf(right), (std::vector<std::string>{"hit Floor"}));
    EXPECT_TRUE(LogOf(roof).empty()) << "the roof touched nothing";
    EXPECT_TRUE(muted.log.empty());
}

TEST_F(CollisionTest, EnterComesAgainAfterTheBodyLeftTheGround) {
    Floor(0.0f);
    GameObject& ball = Ball("Ball", {0.0f, 0.3f, 0.0f});
    EventLog& log = ball.AddComponent<EventLog>();
    Rigidbody& rb = Body(ball);
    StepPhysics(30);
    ASSERT_EQ(log.collisions.size(), 1u);
    rb.SetVelocity({0.0f, 4.0f, 0.0f});  // a hop
    StepPhysics(80);
    EXPECT_EQ(log.collisions.size(), 2u);
}

TEST_F(CollisionTest, KinematicAndStaticCollidersDoNotCollide) {
    GameObject& floor = Floor(0.0f);
    floor.AddComponent<EventLog>();
    GameObject& lift = Box("Lift", {0.0f, 0.4f, 0.0f});
    lift.AddComponent<EventLog>();
    Body(lift).isKinematic = true;
    StepPhysics(5);
    EXPECT_TRUE(LogOf(floor).empty());
    EXPECT_TRUE(LogOf(lift).empty());
}

}  // namespace
}  // namespace engine::testing
