// Trigger volumes: exactly one enter and one leave per crossing, also for a fast body through a
// thin trigger or a hull resting wholly inside one; leaves for a side that goes away; who hears;
// which pairs count.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/trigger_events.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using TriggerTest = PhysicsTest;

/// A closed box mesh of the given half extents around its origin.
std::shared_ptr<Mesh> Brick(const glm::vec3& h) { return BoxMesh(BoxCorners(-h, h)); }

TEST_F(TriggerTest, CrossingGivesOneEnterAndOneLeave) {
    struct Case {
        const char* name;
        float speed;      // m/s
        float thickness;  // of the trigger along the path
        float start;      // x of the ball
    };
    const Case cases[] = {
        {"walking pace, thick trigger", 2.0f, 1.0f, -12.0f},
        // 4 m and 3 m per step: the ball is at x = -3 then 1, or -1.5 then 1.5, never inside.
        {"fast, thin trigger", 200.0f, 0.05f, -11.0f},
        {"fast, thinner trigger", 150.0f, 0.02f, -10.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, {c.thickness, 2.0f, 2.0f});
        GameObject& ball = Ball("Ball", {c.start, 0.0f, 0.0f});
        ball.AddComponent<EventLog>();
        Body(ball, false).SetVelocity({c.speed, 0.0f, 0.0f});

        const int steps = static_cast<int>(24.0f / (c.speed * 0.02f)) + 1;
        StepPhysics(steps);
        ASSERT_GT(ball.transform().position().x, 6.0f);
        EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"}));
        EXPECT_EQ(LogOf(ball), (Log{"enter Gate", "exit Gate"})) << "the body's side hears it too";

        DestroyNow({&gate, &ball});
    }
}

TEST_F(TriggerTest, SideThatGoesAwayInsideGivesItsLeaveAtOnce) {
    struct Case {
        const char* name;
        void (*switchOff)(Scene&, GameObject& ball, GameObject& gate);
        Log ballHears;  // after the switch-off
    };
    const Case cases[] = {
        {"ball switched off",
         [](Scene&, GameObject& b, GameObject&) { b.SetActive(false); },
         {"enter Gate"}},
        {"ball's collider disabled",
         [](Scene&, GameObject& b, GameObject&) { b.GetComponent<Collider>()->SetEnabled(false); },
         {"enter Gate", "exit Gate"}},
        {"ball destroyed",
         [](Scene& s, GameObject& b, GameObject&) {
             s.Destroy(&b);
             s.FlushDestroyed();
         },
         {}},
        {"ball's parent switched off",
         [](Scene&, GameObject& b, GameObject&) {
             b.transform().parent()->gameObject().SetActive(false);
         },
         {"enter Gate"}},
        {"gate switched off",
         [](Scene&, GameObject&, GameObject& g) { g.SetActive(false); },
         {"enter Gate", "exit Gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& holder = scene.CreateObject("Holder");
        GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        GameObject& ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
        ball.transform().SetParent(&holder.transform());
        EventLog& ballLog = ball.AddComponent<EventLog>();
        Body(ball, false);
        StepPhysics(3);
        ASSERT_EQ(LogOf(gate), (Log{"enter Ball"}));

        const Ref<EventLog> ballLogRef(&ballLog);
        c.switchOff(scene, ball, gate);
        if (std::string(c.name) == "gate switched off") {
            EXPECT_EQ(LogOf(gate), (Log{"enter Ball"})) << "an inactive object hears nothing";
        } else {
            EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"}))
                << "the leave comes right away";
        }
        if (EventLog* live = ballLogRef.get()) {
            EXPECT_EQ(live->log, c.ballHears);
        }

        StepPhysics(5);
        if (std::string(c.name) != "gate switched off") {
            EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"}))
                << "no stale pair is left behind";
        }
        DestroyNow({&gate, &holder});
    }
}

/// Destroys its own object (or only its collider) from its own OnTriggerEnter.
class DestroyOnEnter : public Component {
public:
    bool onlyCollider = false;
    void OnTriggerEnter(Collider&) override {
        if (onlyCollider)
            scene().Destroy(gameObject().GetComponent<Collider>());
        else
            scene().Destroy(&gameObject());
    }
};

TEST_F(TriggerTest, ObjectDestroyedFromItsOwnEnterIsFreedAndItsPairEnds) {
    // The test program runs with the leak check on: whatever the pair held must go with it.
    struct Case {
        const char* name;
        bool gateDies, ballDies, onlyCollider;
        float speed;  // of the ball, from x = -2; 150 m/s crosses the thin gate within a step
    };
    const Case cases[] = {
        {"the trigger's object", true, false, false, 5.0f},
        {"the entering body's object", false, true, false, 5.0f},
        {"both", true, true, false, 5.0f},
        {"the body crossing within a step", false, true, false, 150.0f},
        {"only the body's collider", false, true, true, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, {0.05f, 2.0f, 2.0f});
        GameObject& ball = Ball("Ball", {-2.0f, 0.0f, 0.0f});
        ball.AddComponent<EventLog>();
        Body(ball, false).SetVelocity({c.speed, 0.0f, 0.0f});
        if (c.gateDies) gate.AddComponent<DestroyOnEnter>();
        if (c.ballDies) ball.AddComponent<DestroyOnEnter>().onlyCollider = c.onlyCollider;
        const Ref<GameObject> gateRef(&gate), ballRef(&ball);
        const Ref<Collider> ballCollider(ball.GetComponent<Collider>());

        StepFrames(40);  // through the gate; the frame ends with the destroy queue flushed
        EXPECT_EQ(!gateRef, c.gateDies);
        EXPECT_EQ(!ballRef, c.ballDies && !c.onlyCollider);
        EXPECT_EQ(!ballCollider, c.ballDies);
        // The survivor heard the enter and, once the other side was gone, the leave: once.
        if (!c.gateDies) {
            EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"}));
        }
        if (!c.ballDies) {
            EXPECT_EQ(LogOf(ball), (Log{"enter Gate", "exit Gate"}));
        }
        StepFrames(30);
        if (!c.gateDies) {
            EXPECT_EQ(LogOf(gate).size(), 2u) << "nothing after";
        }
        for (GameObject* o : scene.roots()) scene.Destroy(o);
        scene.FlushDestroyed();
    }
}

TEST_F(TriggerTest, BodyRemovedInsideLeavesAtTheNextStep) {
    // Without its body the ball is a static collider, and a static collider does not meet a
    // static trigger: the pair ends by the usual rules, at the step.
    struct Case {
        const char* name;
        void (*removeBody)(Scene&, Rigidbody&);
    };
    const Case cases[] = {
        {"body disabled", [](Scene&, Rigidbody& rb) { rb.SetEnabled(false); }},
        {"body destroyed",
         [](Scene& s, Rigidbody& rb) {
             s.Destroy(&rb);
             s.FlushDestroyed();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        GameObject& ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
        Rigidbody& rb = Body(ball, false);
        StepPhysics(3);
        ASSERT_EQ(LogOf(gate), (Log{"enter Ball"}));

        c.removeBody(scene, rb);
        StepPhysics();
        EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"}));
        StepPhysics(3);
        EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball"})) << "and only one";
        DestroyNow({&gate, &ball});
    }
}

TEST_F(TriggerTest, TriggerCarriedByABodyEntersInTheStepItArrives) {
    // A trigger ball of radius 0.25 on a body, at 2 cm a step towards a post whose face is at
    // x = -0.5; it starts off the step grid so that each step is clearly in or out.
    Box("Post", {0.0f, 0.0f, 0.0f});
    GameObject& sensor = Ball("Sensor", {-3.005f, 0.0f, 0.0f});
    sensor.GetComponent<Collider>()->isTrigger = true;
    sensor.AddComponent<EventLog>();
    Body(sensor, false).SetVelocity({1.0f, 0.0f, 0.0f});
    for (int step = 0; step < 200; ++step) {
        StepPhysics();
        const bool inside = sensor.transform().position().x + 0.25f > -0.5f;
        ASSERT_EQ(LogOf(sensor).empty(), !inside) << "x = " << sensor.transform().position().x;
        if (inside) break;
    }
    EXPECT_EQ(LogOf(sensor), (Log{"enter Post"}));
}

TEST_F(TriggerTest, PairStartsAgainWhenTheSideComesBack) {
    GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    GameObject& ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
    Body(ball, false);
    StepPhysics();
    ball.SetActive(false);
    StepPhysics();
    ball.SetActive(true);
    StepPhysics();
    EXPECT_EQ(LogOf(gate), (Log{"enter Ball", "exit Ball", "enter Ball"}));
}

TEST_F(TriggerTest, EventsReachTheColliderObjectAndTheBodyObjectButNotDisabledListeners) {
    GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    // A cart body with its collider on a child, entering the gate.
    GameObject& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({-3.0f, 0.0f, 0.0f});
    EventLog& cartLog = cart.AddComponent<EventLog>();
    EventLog& sleeper = cart.AddComponent<EventLog>();
    sleeper.SetEnabled(false);
    Body(cart, false).SetVelocity({5.0f, 0.0f, 0.0f});
    GameObject& bumper = Ball("Bumper", {-3.0f, 0.0f, 0.0f});
    bumper.transform().SetParent(&cart.transform());
    EventLog& bumperLog = bumper.AddComponent<EventLog>();

    StepPhysics(30);
    EXPECT_EQ(LogOf(gate), (Log{"enter Bumper"})) << "the other collider is the one that touched";
    EXPECT_EQ(cartLog.log, (Log{"enter Gate"}));
    EXPECT_EQ(bumperLog.log, (Log{"enter Gate"}));
    EXPECT_TRUE(sleeper.log.empty());
}

TEST_F(TriggerTest, OnlyPairsWithABodyOnDifferentBodiesAndMeetingLayersCount) {
    // A static trigger over a static collider: no body, no event.
    GameObject& gate = Gate("Gate", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    Box("Static", {0.0f, 0.0f, 0.0f});
    // A body with a trigger of its own on a child: its own colliders do not count.
    GameObject& carrier = Ball("Carrier", {0.0f, 10.0f, 0.0f}, 0.5f);
    Body(carrier, false);
    GameObject& sensor = Gate("Sensor", {0.0f, 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    sensor.transform().SetParent(&carrier.transform());
    // A body on a layer the gate's layer ignores.
    GameObject& ghost = Ball("Ghost", {0.0f, 0.0f, 0.0f});
    ghost.SetLayer(5);
    gate.SetLayer(6);
    world().IgnoreLayerCollision(5, 6);
    Body(ghost, false);
    StepPhysics(3);
    EXPECT_TRUE(LogOf(gate).empty());
    EXPECT_TRUE(LogOf(sensor).empty());

    world().IgnoreLayerCollision(5, 6, false);
    StepPhysics();
    EXPECT_EQ(LogOf(gate), (Log{"enter Ghost"}));
}

TEST_F(TriggerTest, ContactMeansTheShapesMeetNotTheirBoxes) {
    // A ball in the corner of a box trigger's bounding box, outside a round trigger.
    GameObject& round = Ball("Round", {0.0f, 0.0f, 0.0f}, 1.0f);
    round.GetComponent<Collider>()->isTrigger = true;
    round.AddComponent<EventLog>();
    GameObject& ball = Ball("Ball", {0.85f, 0.85f, 0.0f}, 0.1f);
    Body(ball, false);
    StepPhysics(2);
    EXPECT_TRUE(LogOf(round).empty());
    ball.transform().SetPosition({0.6f, 0.6f, 0.0f});
    StepPhysics();
    EXPECT_EQ(LogOf(round), (Log{"enter Ball"}));
}

TEST_F(TriggerTest, HullWhollyInsideATriggerStaysInUntilItLeaves) {
    // A car: a hull part that drives through the trigger and rests inside it, wholly covered,
    // and a tail ball beside it that never comes near.
    enum class Kind { Box, Sphere, Hull };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"box", Kind::Box}, {"sphere", Kind::Sphere}, {"hull", Kind::Hull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = scene.CreateObject("Zone");
        switch (c.kind) {
            case Kind::Box:
                zone.AddComponent<BoxCollider>().size = glm::vec3(6.0f);
                break;
            case Kind::Sphere:
                zone.AddComponent<SphereCollider>().radius = 3.0f;
                break;
            case Kind::Hull: {
                MeshCollider& m = zone.AddComponent<MeshCollider>();
                m.SetConvex(true);
                m.SetSharedMesh(Brick(glm::vec3(3.0f)));
                break;
            }
        }
        zone.GetComponent<Collider>()->isTrigger = true;
        zone.AddComponent<EventLog>();

        GameObject& car = scene.CreateObject("Car");
        car.transform().SetPosition({-10.0f, 0.0f, 0.0f});
        GameObject& tail = Ball("Tail", {-10.0f, 0.0f, 5.0f});
        tail.transform().SetParent(&car.transform());
        GameObject& hull = scene.CreateObject("Hull");
        hull.transform().SetPosition({-10.0f, 0.0f, 0.0f});
        hull.transform().SetParent(&car.transform());
        MeshCollider& hullShape = hull.AddComponent<MeshCollider>();
        hullShape.SetConvex(true);
        hullShape.SetSharedMesh(Brick({1.0f, 0.5f, 1.0f}));
        Rigidbody& rb = Body(car, false);
        StepPhysics();
        rb.SetVelocity({4.0f, 0.0f, 0.0f});

        auto x = [&car] { return car.transform().position().x; };
        while (x() < 0.0f) StepPhysics();
        EXPECT_EQ(LogOf(zone), (Log{"enter Hull"}));
        rb.SetVelocity(glm::vec3(0.0f));
        StepPhysics(50);
        EXPECT_EQ(LogOf(zone), (Log{"enter Hull"})) << "resting inside, at x = " << x();
        rb.SetVelocity({4.0f, 0.0f, 0.0f});
        while (x() < 8.0f) StepPhysics();
        EXPECT_EQ(LogOf(zone), (Log{"enter Hull", "exit Hull"}));

        DestroyNow({&zone, &car});
    }
}

TEST_F(TriggerTest, TriggerEventsRaisesItsSceneEvents) {
    GameObject& gate = Box("Gate", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    gate.GetComponent<Collider>()->isTrigger = true;
    TriggerEvents& events = gate.AddComponent<TriggerEvents>();
    Log heard;
    events.onTriggerEnter.AddListener(
        [&heard](Collider& c) { heard.push_back("enter " + c.gameObject().name()); });
    events.onTriggerExit.AddListener(
        [&heard](Collider& c) { heard.push_back("exit " + c.gameObject().name()); });
    GameObject& ball = Ball("Ball", {-3.0f, 0.0f, 0.0f});
    Body(ball, false).SetVelocity({10.0f, 0.0f, 0.0f});
    StepPhysics(50);
    EXPECT_EQ(heard, (Log{"enter Ball", "exit Ball"}));
}

}  // namespace
}  // namespace engine::testing
