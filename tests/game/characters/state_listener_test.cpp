// The state listener on a real brain: which of its two events a state change raises, after
// which delay, that pending raises are never cancelled, and that it stops listening for good
// once destroyed.

#include "game/characters/state_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/character/ai_brain.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

struct Raise {
    std::string event;
    double time;
};

class StateListenerTest : public engine::testing::SceneFixture {
protected:
    // One frame is one physics step: the game clock moves 0.02 s a frame.
    void Frames(int count) { StepFrames(count, 0.02f); }

    engine::AIBrain& Brain(const char* name = "Npc") {
        engine::AIBrain& b = scene.CreateObject(name).AddComponent<engine::AIBrain>();
        b.states = {{"Idle", {}, {}}, {"Work", {}, {}}, {"work", {}, {}}, {"Rest", {}, {}}};
        return b;
    }
    StateListener& Listener(engine::AIBrain* watched, std::vector<std::string> names = {"Work"}) {
        StateListener& l = scene.CreateObject("Listener").AddComponent<StateListener>();
        l.brain = watched;
        l.requestedStatesNames = std::move(names);
        l.RequestedMethodsOnState.AddListener([this] { raises.push_back({"On", Now()}); });
        l.RequestedMethodsNotOnState.AddListener([this] { raises.push_back({"NotOn", Now()}); });
        return l;
    }
    double Now() const { return scene.time().time; }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const Raise& r : raises) out.push_back(r.event);
        return out;
    }

    std::vector<Raise> raises;
};

TEST_F(StateListenerTest, ARequestedStateLeftWithinItsDelayRaisesBothEachAfterItsOwnDelay) {
    engine::AIBrain& brain = Brain();
    StateListener& listener = Listener(&brain);
    listener.delayInvokeOnState = 0.5f;
    listener.delayInvokeNotOnState = 0.2f;
    Frames(20);  // started in Idle at 0: NotOn at 0.2
    const double workAt = Now();
    brain.TransitionToState("Work");  // On due 0.5 later
    Frames(5);
    const double idleAt = Now();
    brain.TransitionToState("Idle");  // NotOn due 0.2 later, before the On
    Frames(50);
    ASSERT_EQ(Events(), (std::vector<std::string>{"NotOn", "NotOn", "On"}));
    EXPECT_NEAR(raises[0].time, 0.2, 0.021);
    EXPECT_NEAR(raises[1].time, idleAt + 0.2, 0.021);
    EXPECT_NEAR(raises[2].time, workAt + 0.5, 0.021);
}

TEST_F(StateListenerTest, OnlyAnExactlyEqualNameCountsAndAnEmptyListRaisesOnlyNotOnState) {
    struct Case {
        std::vector<std::string> names;
        const char* entered;
        const char* raised;
    };
    const Case cases[] = {
        {{}, "Work", "NotOn"},        {{"Work"}, "work", "NotOn"},
        {{"Work"}, "Work", "On"},     {{"Rest", "Work"}, "Work", "On"},
        {{"Work "}, "Work", "NotOn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        engine::AIBrain& brain = Brain();
        StateListener& listener = Listener(&brain, c.names);
        Frames(2);
        raises.clear();
        brain.TransitionToState(c.entered);
        Frames(2);
        EXPECT_EQ(Events(), std::vector<std::string>{c.raised});
        scene.Destroy(&brain.gameObject());
        scene.Destroy(&listener.gameObject());
        Frames(1);
    }
}

TEST_F(StateListenerTest, ItHearsTheStateTheBrainIsInWhenItStartsOnceWhateverStartsFirst) {
    struct Case {
        bool listenerFirst;
        const char* initialState;
        int raises;
    };
    for (const Case c : {Case{false, "Work", 1}, Case{true, "Work", 1}, Case{false, "None", 0}}) {
        SCOPED_TRACE(c.listenerFirst);
        raises.clear();
        StateListener* listener = c.listenerFirst ? &Listener(nullptr) : nullptr;
        engine::AIBrain& brain = Brain();
        brain.initialState = c.initialState;  // "None" is no state: the brain stays without one
        if (listener)
            listener->brain = &brain;  // both start in the next frame, the listener first
        else {
            Frames(1);  // the brain is in its state before the listener exists
            listener = &Listener(&brain);
        }
        Frames(3);
        EXPECT_EQ(static_cast<int>(raises.size()), c.raises);
        if (c.raises) {
            EXPECT_EQ(raises[0].event, "On");
        }
        scene.Destroy(&brain.gameObject());
        scene.Destroy(&listener->gameObject());
        Frames(1);
    }
}

TEST_F(StateListenerTest, ADestroyedListenerRaisesNothingMoreAndTheBrainCarriesOn) {
    engine::AIBrain& brain = Brain();
    StateListener& listener = Listener(&brain);
    listener.delayInvokeNotOnState = 0.5f;
    Frames(2);  // NotOn pending for Idle
    scene.Destroy(&listener.gameObject());
    Frames(1);
    std::vector<std::string> heard;
    brain.OnStateChange.AddListener([&heard](std::string name) { heard.push_back(name); });
    brain.TransitionToState("Work");
    brain.TransitionToState("Rest");
    Frames(40);
    EXPECT_TRUE(raises.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"Work", "Rest"}));
}

TEST_F(StateListenerTest, WithoutABrainItStaysIdle) {
    StateListener& listener = Listener(nullptr);
    Frames(2);
    engine::AIBrain& brain = Brain();
    listener.brain = &brain;  // too late: it looks only as it starts
    Frames(2);
    brain.TransitionToState("Work");
    Frames(2);
    EXPECT_TRUE(raises.empty());
}

}  // namespace
}  // namespace garage
