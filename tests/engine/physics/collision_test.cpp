// Collision enter: once per touching pair, when the shapes really touch, with the impact's
// relative velocity (taken before the solver slowed or bounced the bodies, so they still report
// how fast they came) and every point where they touch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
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

/// Moves its kinematic body 4 m along +x over 40 steps.
class Sweeper : public Component {
public:
    int steps = 0;
    void FixedUpdate() override {
        if (++steps > 40) return;
        gameObject().GetComponent<Rigidbody>()->MovePosition(transform().position() +
                                                             glm::vec3(0.1f, 0.0f, 0.0f));
    }
};

TEST_F(CollisionTest, BodiesOnLayersThatIgnoreEachOtherPassThrough) {
    // Each set-up collides on layers that meet; with layers 3 and 4 ignoring each other the
    // mover goes through, silently. `passed` says whether it got past the other side.
    struct Case {
        const char* name;
        std::function<GameObject&()> setUp;  // returns the mover
        std::function<bool(const GameObject& mover)> passed;
    };
    const Case cases[] = {
        {"falling onto a static floor",
         [this]() -> GameObject& {
             Floor(0.0f).SetLayer(3);
             GameObject& ball = Ball("Ball", {0.0f, 1.0f, 0.0f});
             ball.SetLayer(4);
             Body(ball);
             return ball;
         },
         [](const GameObject& m) { return m.transform().position().y < -1.0f; }},
        {"two bodies thrown at each other",
         [this]() -> GameObject& {
             GameObject& other = Ball("Other", {2.0f, 0.0f, 0.0f}, 0.5f);
             other.SetLayer(3);
             Body(other, false).SetVelocity({-5.0f, 0.0f, 0.0f});
             GameObject& ball = Ball("Ball", {-2.0f, 0.0f, 0.0f}, 0.5f);
             ball.SetLayer(4);
             Body(ball, false).SetVelocity({5.0f, 0.0f, 0.0f});
             return ball;
         },
         [](const GameObject& m) { return m.transform().position().x > 2.0f; }},
        {"fast ball at a thin wall (continuous collision)",
         [this]() -> GameObject& {
             Box("Wall", {0.0f, 0.0f, 0.0f}, {0.05f, 4.0f, 4.0f}).SetLayer(3);
             GameObject& ball = Ball("Ball", {-3.0f, 0.0f, 0.0f}, 0.1f);
             ball.SetLayer(4);
             Body(ball, false).SetVelocity({200.0f, 0.0f, 0.0f});
             return ball;
         },
         [](const GameObject& m) { return m.transform().position().x > 1.0f; }},
        {"kinematic paddle sweeping through a body",
         [this]() -> GameObject& {
             GameObject& ball = Ball("Ball", {0.0f, 0.0f, 0.0f}, 0.5f);
             ball.SetLayer(3);
             Body(ball, false);
             GameObject& paddle = Box("Paddle", {-2.0f, 0.0f, 0.0f});
             paddle.SetLayer(4);
             Body(paddle).isKinematic = true;
             paddle.AddComponent<Sweeper>();
             return ball;
         },
         [](const GameObject& ball) { return std::abs(ball.transform().position().x) < 1e-4f; }},
        {"body on its object's layer, its collider on a child of another",
         [this]() -> GameObject& {
             Floor(0.0f).SetLayer(3);
             GameObject& cart = scene.CreateObject("Cart");
             cart.transform().SetPosition({0.0f, 1.0f, 0.0f});
             cart.SetLayer(4);
             Body(cart);
             GameObject& wheel = Ball("Wheel", {0.0f, 1.0f, 0.0f});
             wheel.SetLayer(3);  // meets the floor, but a body's solids use the body's layer
             wheel.transform().SetParent(&cart.transform());
             return cart;
         },
         [](const GameObject& m) { return m.transform().position().y < -1.0f; }},
        {"resting on a floor when the layers are set",
         [this]() -> GameObject& {
             const bool ignore = world().GetIgnoreLayerCollision(3, 4);
             world().IgnoreLayerCollision(3, 4, false);
             Floor(0.0f).SetLayer(3);
             GameObject& ball = Ball("Ball", {0.0f, 0.25f, 0.0f});
             ball.SetLayer(4);
             Body(ball);
             StepPhysics(30);  // asleep on the floor, the pair long found
             world().IgnoreLayerCollision(3, 4, ignore);
             return ball;
         },
         [](const GameObject& m) { return m.transform().position().y < -1.0f; }},
    };
    for (const bool ignore : {false, true}) {
        world().IgnoreLayerCollision(3, 4, ignore);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ignore ? ", layers ignoring" : ", layers meeting"));
            GameObject& mover = c.setUp();
            std::vector<EventLog*> logs;
            for (GameObject* o : scene.roots()) logs.push_back(&o->AddComponent<EventLog>());
            StepPhysics(60);
            EXPECT_EQ(c.passed(mover), ignore);
            if (ignore) {
                for (EventLog* log : logs)
                    EXPECT_TRUE(log->log.empty()) << log->gameObject().name() << " heard a hit";
            }
            for (GameObject* o : scene.roots()) scene.Destroy(o);
            scene.FlushDestroyed();
        }
    }
}

/// Pushes its body along +x at a steady acceleration.
class Pusher : public Component {
public:
    float acceleration = 0.0f;
    void FixedUpdate() override {
        gameObject().GetComponent<Rigidbody>()->AddForce({acceleration, 0.0f, 0.0f},
                                                         ForceMode::Acceleration);
    }
};

TEST_F(CollisionTest, BodyCreepingUpToAWallReportsTheSpeedItArrivesWith) {
    // Big shapes: Bullet keeps points for them centimetres before they touch, and its solver
    // already holds the ball back in the step before.
    constexpr float kGap = 0.1f, kAcceleration = 10.0f, kStep = 0.02f;
    GameObject& wall = Box("Wall", {2.5f, 0.0f, 0.0f}, {1.0f, 8.0f, 8.0f});
    GameObject& ball = Ball("Ball", {-kGap, 0.0f, 0.0f}, 2.0f);
    EventLog& log = ball.AddComponent<EventLog>();
    ball.AddComponent<Pusher>().acceleration = kAcceleration;
    Body(ball, false);

    StepPhysics(20);
    ASSERT_EQ(log.collisions.size(), 1u);
    EXPECT_EQ(log.collisions[0].gameObject.get(), &wall);
    // The speed it meets the wall with, give or take a step's gain (the steps hand out speed a
    // step's worth at a time).
    const float arrives = std::sqrt(2.0f * kAcceleration * kGap);
    EXPECT_NEAR(-log.collisions[0].relativeVelocity.x, arrives - 0.5f * kAcceleration * kStep,
                kAcceleration * kStep);
    ASSERT_EQ(log.collisions[0].contacts.size(), 1u);
    EXPECT_NEAR(log.collisions[0].contacts[0].point.x, 2.0f, 0.01f);
}

/// The inside of an open bin, 4 x 4 x 4 around the origin: a floor and four walls, two
/// triangles each. Its walls meet at inner corners, so only a triangle mesh can be it.
std::shared_ptr<Mesh> Bin() {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 v[] = {{-2, -2, -2}, {2, -2, -2}, {2, -2, 2}, {-2, -2, 2},
                           {-2, 2, -2},  {2, 2, -2},  {2, 2, 2},  {-2, 2, 2}};
    const std::uint32_t i[] = {0, 1, 2, 0, 2, 3,  // floor
                               1, 5, 6, 1, 6, 2,  // x = +2
                               0, 3, 7, 0, 7, 4,  // x = -2
                               0, 4, 5, 0, 5, 1,  // z = -2
                               3, 2, 6, 3, 6, 7};
    mesh->SetVertices(v);
    mesh->SetTriangles(i);
    return mesh;
}

// A small ball thrown fast at a wall whose face is the plane x = 2: Bullet sees the wall a step
// ahead (continuous collision) and tells of it with points in the air; the enter must wait for
// the real touch, name only points on both surfaces, and still carry the speed it came at.
struct FastThrow {
    const char* name;
    bool mesh;        // the inner wall of a concave bin, or the face of a static box
    float gap;        // from the ball to the wall at the start, m
    glm::vec3 along;  // the throw's direction

    friend void PrintTo(const FastThrow& t, std::ostream* os) { *os << t.name; }
};

class FastBallTest : public PhysicsTest, public ::testing::WithParamInterface<FastThrow> {};

TEST_P(FastBallTest, EntersOnceWhenItTouchesWithPointsOnTheWallAndItsThrownSpeed) {
    constexpr float kRadius = 0.18f, kSpeed = 11.0f, kWallX = 2.0f;
    const FastThrow& p = GetParam();
    GameObject& wall = p.mesh ? scene.CreateObject("Wall")
                              : Box("Wall", {kWallX + 0.5f, 0.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
    if (p.mesh) wall.AddComponent<MeshCollider>().SetSharedMesh(Bin());
    EventLog& wallLog = wall.AddComponent<EventLog>();
    const glm::vec3 along = glm::normalize(p.along);
    // Starts so that it reaches the wall at (2, 0, 0) after `gap`.
    const glm::vec3 start = glm::vec3(kWallX - kRadius, 0.0f, 0.0f) - along * (p.gap / along.x);
    GameObject& ball = Ball("Ball", start, kRadius);
    EventLog& log = ball.AddComponent<EventLog>();
    Body(ball, false).SetVelocity(along * kSpeed);

    StepPhysics(12);  // it meets the wall within the first four steps, and stays there
    ASSERT_EQ(log.collisions.size(), 1u) << "one enter, never none nor two";
    ASSERT_EQ(wallLog.collisions.size(), 1u);
    const Collision& hit = log.collisions[0];
    EXPECT_EQ(hit.gameObject.get(), &wall);
    ASSERT_FALSE(hit.contacts.empty());
    // The ball sinks in a few centimetres before the solver stops it; a point lies midway
    // between the two surfaces.
    for (const ContactPoint& c : hit.contacts) {
        EXPECT_NEAR(c.point.x, kWallX, 0.025f) << "on the wall, not in the air";
        EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(c.point.z, 0.0f, 0.05f);
        EXPECT_LE(c.separation, 1e-3f);
        EXPECT_NEAR(c.normal.x, -1.0f, 1e-2f) << "from the wall towards the ball";
    }
    // The wall's velocity relative to the ball: the throw's, reversed.
    EXPECT_NEAR(hit.relativeVelocity.x, -along.x * kSpeed, 0.05f);
    EXPECT_NEAR(hit.relativeVelocity.z, -along.z * kSpeed, 0.05f);
    EXPECT_NEAR(wallLog.collisions[0].relativeVelocity.x, along.x * kSpeed, 0.05f);
    ASSERT_EQ(wallLog.collisions[0].contacts.size(), hit.contacts.size());
    EXPECT_NEAR(wallLog.collisions[0].contacts[0].point.x, kWallX, 0.025f);
}

// Gaps that put the wall at different places within the step it is first seen in.
INSTANTIATE_TEST_SUITE_P(Throws, FastBallTest,
                         ::testing::Values(FastThrow{"BoxHead", false, 0.50f, {1, 0, 0}},
                                           FastThrow{"BoxHeadLate", false, 0.61f, {1, 0, 0}},
                                           FastThrow{"BoxSlanted", false, 0.55f, {1, 0, 0.6f}},
                                           FastThrow{"MeshHead", true, 0.50f, {1, 0, 0}},
                                           FastThrow{"MeshHeadLate", true, 0.61f, {1, 0, 0}},
                                           FastThrow{"MeshEarly", true, 0.44f, {1, 0, 0}},
                                           FastThrow{"MeshSlanted", true, 0.55f, {1, 0, 0.6f}}),
                         [](const ::testing::TestParamInfo<FastThrow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace engine::testing
