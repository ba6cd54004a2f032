// TriggerEvents' filters: only what one object brings in, only one layer, and a filter object
// that is gone lets nothing through.

#include "engine/physics/trigger_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using TriggerEventsTest = PhysicsTest;

TEST_F(TriggerEventsTest, FiltersByObjectAndLayer) {
    struct Case {
        const char* name;
        bool filterWorker;  // onlyObject = the worker
        int layer;          // onlyLayer
        Log heard;
    };
    // A layer of -1 lets every layer through. When both filters are set both must pass: the hands
    // belong to the worker but are not on layer 5, and the ball is on layer 5 but not the
    // worker's, so the last case hears nobody.
    const Case cases[] = {
        {"no filter", false, -1, {"enter Worker Hands", "enter Ball"}},
        {"the worker only (its collider sits on a child)", true, -1, {"enter Worker Hands"}},
        {"layer 5 only", false, 5, {"enter Ball"}},
        {"the worker on layer 5: nobody", true, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& gate = Box("Gate", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
        gate.GetComponent<Collider>()->isTrigger = true;
        TriggerEvents& events = gate.AddComponent<TriggerEvents>();
        Log heard;
        events.onTriggerEnter.AddListener(
            [&heard](Collider& other) { heard.push_back("enter " + other.gameObject().name()); });

        GameObject& worker = scene.CreateObject("Worker");
        GameObject& hands = Ball("Worker Hands", {-0.5f, 0.0f, 0.0f});
        hands.transform().SetParent(&worker.transform());
        // The body sits on the hands, not on the worker, so the worker can only be recognised
        // through the parent link.
        Body(hands, false);
        GameObject& ball = Ball("Ball", {0.5f, 0.0f, 0.0f});
        ball.SetLayer(5);
        Body(ball, false);
        if (c.filterWorker) events.onlyObject = &worker;
        events.onlyLayer = c.layer;

        StepPhysics();
        // Two enters of one step come in no promised order.
        Log expected = c.heard;
        std::sort(heard.begin(), heard.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(heard, expected);
        // Clears the gate while `heard`, which its listener refers to, still exists, and keeps the
        // next case from meeting these objects at the same place. The hands are the worker's child
        // and are not listed.
        DestroyNow({&gate, &worker, &ball});
    }
}

TEST_F(TriggerEventsTest, AFilterObjectThatIsGoneLetsNothingThrough) {
    GameObject& gate = Box("Gate", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    gate.GetComponent<Collider>()->isTrigger = true;
    TriggerEvents& events = gate.AddComponent<TriggerEvents>();
    int heard = 0;
    events.onTriggerEnter.AddListener([&heard](Collider&) { ++heard; });
    GameObject& worker = scene.CreateObject("Worker");
    // The filter is set and its object freed before any step runs. A gone filter must not act like
    // one never set, which would let the ball in and make the count 1.
    events.onlyObject = &worker;
    scene.Destroy(&worker);
    scene.FlushDestroyed();
    GameObject& ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
    Body(ball, false);
    StepPhysics();
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace engine::testing
