// The AI brain as a state machine on the game clock: which way transitions go, where it starts,
// how often actions and decisions tick, the order of its hooks and events, and what it survives
// (parts and targets destroyed under it, its own object destroyed by an action, bad data).

#include "engine/character/ai_brain.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/load_error.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace engine::testing {
namespace {

using Log = std::vector<std::string>;

// Writes its hooks down as "<label> <hook>" and runs what a test hands it.
class ProbeAction : public AIAction {
public:
    std::string label = "act";
    // Null until a test sets it, and then Note() writes nothing. Probes added straight through
    // AddComponent, or made from a scene file, therefore stay silent.
    Log* log = nullptr;
    int performs = 0;
    std::function<void()> onPerform;
    std::function<void()> onEnter;

    void Initialization() override { Note("init"); }
    // Notes the hook before running the callback, so whatever the callback sets off appears after
    // "enter" in the log.
    void OnEnterState() override {
        Note("enter");
        if (onEnter) onEnter();
    }
    // Counts first, so the tick is recorded even when the callback destroys things. It writes
    // nothing to the log, which keeps the expected logs free of ticks and limited to hooks and
    // events.
    void PerformAction() override {
        ++performs;
        if (onPerform) onPerform();
    }
    void OnExitState() override { Note("exit"); }
    // Lets a test compare the target an action sees with the one the brain returns.
    Transform* SeenTarget() { return Target(); }

    // The label is the one field added here, so a scene file can tell two probes apart; the log
    // pointer, counter and callbacks are set from code.
    static void Reflect(auto& r) {
        AIAction::Reflect(r);
        r.Field("label", &ProbeAction::label);
    }

private:
    void Note(const char* hook) {
        if (log) log->push_back(label + " " + hook);
    }
};

class ProbeDecision : public AIDecision {
public:
    std::string label = "ask";
    Log* log = nullptr;
    bool answer = false;
    int asked = 0;
    std::function<void()> onDecide;

    void Initialization() override { Note("init"); }
    void OnEnterState() override { Note("enter"); }
    void OnExitState() override { Note("exit"); }
    // Counts how often the brain asks, which is how the tests see the decision rate and notice a
    // decision that was skipped.
    bool Decide() override {
        ++asked;
        if (onDecide) onDecide();
        return answer;
    }

    // Exposes the answer, so a brain loaded from a file can have a decision that says true without
    // any code touching it.
    static void Reflect(auto& r) {
        AIDecision::Reflect(r);
        r.Field("answer", &ProbeDecision::answer);
    }

private:
    void Note(const char* hook) {
        if (log) log->push_back(label + " " + hook);
    }
};

// Gives each test one Npc with a brain that has no states yet. Tests fill in the states before the
// first frame, and may also create further objects with brains of their own.
class AIBrainTest : public SceneFixture {
protected:
    // One frame is one physics step, so the game clock moves 0.02 s a frame.
    static constexpr float kStep = 0.02f;

    GameObject& npc = scene.CreateObject("Npc");
    AIBrain& brain = npc.AddComponent<AIBrain>();
    // Holds hooks and state events interleaved, for checking their order; the other log keeps just
    // the state names, for tests that care about which changes happened.
    Log log;
    Log events;

    // Listens before any frame has run, so the event for the very first state is caught too.
    void SetUp() override {
        brain.OnStateChange.AddListener([this](std::string name) {
            events.push_back(name);
            log.push_back("event " + name);
        });
    }

    // Adds a probe to the Npc, or to another object if one is given, and connects it to the shared
    // log. The order of these calls matters where a test compares the "init" entries.
    ProbeAction& Action(const std::string& label, GameObject* on = nullptr) {
        ProbeAction& a = (on ? *on : npc).AddComponent<ProbeAction>();
        a.label = label;
        a.log = &log;
        return a;
    }
    ProbeDecision& Decision(const std::string& label, bool answer = false) {
        ProbeDecision& d = npc.AddComponent<ProbeDecision>();
        d.label = label;
        d.log = &log;
        d.answer = answer;
        return d;
    }
    // Both lists default to empty, so State("B") makes a resting state: nothing ticks in it and no
    // decision can lead out of it.
    static AIState State(std::string name, std::vector<Ref<AIAction>> actions = {},
                         std::vector<AITransition> transitions = {}) {
        return AIState{std::move(name), std::move(actions), std::move(transitions)};
    }
    void Frames(int count) { StepFrames(count, kStep); }
};

TEST_F(AIBrainTest, ATransitionGoesToItsTrueOrFalseStateAndAnEmptyNameStays) {
    struct Case {
        bool answer;
        const char* trueState;
        const char* falseState;
        const char* after;
    };
    // The first two rows follow a named state for each answer. The next two land on an empty name,
    // so the brain stays in A. The last names the state it is already in, which also leaves it in
    // A.
    const Case cases[] = {
        {true, "B", "C", "B"}, {false, "B", "C", "C"}, {true, "", "C", "A"},
        {false, "B", "", "A"}, {true, "A", "C", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trueState) + "/" + c.falseState);
        GameObject& o = scene.CreateObject("Other");
        AIBrain& b = o.AddComponent<AIBrain>();
        ProbeDecision& d = o.AddComponent<ProbeDecision>();
        d.answer = c.answer;
        b.states = {State("A", {}, {{&d, c.trueState, c.falseState}}), State("B"), State("C")};
        // One frame is enough: the brain enters A and asks its decision within the same frame, so
        // a true answer already shows as B here.
        Frames(1);
        EXPECT_EQ(b.currentStateName(), c.after);
        scene.Destroy(&o);
    }
}

TEST_F(AIBrainTest, StartsInItsInitialStateOrTheFirstAndAnUnknownOneLeavesItWithoutAState) {
    struct Case {
        const char* initial;
        const char* entered;  // "" for none
    };
    // An empty name falls back to the first state in the list, "B" overrides that order, and
    // "Nope" matches nothing, so the brain is left with an empty state name.
    const Case cases[] = {{"", "A"}, {"B", "B"}, {"Nope", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        GameObject& o = scene.CreateObject("Other");
        AIBrain& b = o.AddComponent<AIBrain>();
        ProbeAction& a = o.AddComponent<ProbeAction>();
        // Both states share one action, so its counter shows the number of ticks whichever state
        // was entered.
        b.states = {State("A", {&a}), State("B", {&a})};
        b.initialState = c.initial;
        Log heard;
        b.OnStateChange.AddListener([&heard](std::string name) { heard.push_back(name); });
        Frames(3);
        EXPECT_EQ(b.currentStateName(), c.entered);
        // The first character of the expected name is the terminating zero when the name is empty,
        // so this expects one event for a real state and none for the unknown one.
        EXPECT_EQ(heard, *c.entered ? Log{c.entered} : Log{});
        // With the default frequency the action runs on each of the three frames, the entering
        // frame included. A brain without a state runs nothing.
        EXPECT_EQ(a.performs, *c.entered ? 3 : 0);
        scene.Destroy(&o);
    }
}

TEST_F(AIBrainTest, EnteringAStateExitsTheOldOneThenEntersTheNewOneThenRaisesTheEvent) {
    ProbeAction& walk = Action("walk");
    ProbeAction& look = Action("look");
    ProbeDecision& near = Decision("near");
    ProbeDecision& far = Decision("far");
    // Each state leads to the other when its decision says true. Both decisions start out false
    // and the false name is empty, so the brain rests in Walk until the test changes an answer.
    brain.states = {State("Walk", {&walk}, {{&near, "Look", ""}}),
                    State("Look", {&look}, {{&far, "Walk", ""}})};
    Frames(2);
    // Every part is initialised before anything is entered, including those of Look, which is not
    // active yet. The second frame adds nothing, so the init and enter hooks are not repeated
    // while the state stays the same.
    EXPECT_EQ(log, (Log{"walk init", "look init", "near init", "far init", "walk enter",
                        "near enter", "event Walk"}));
    log.clear();
    near.answer = true;
    Frames(1);
    // Actions come before decisions on the way out as well as on the way in. No second "init"
    // appears, and the event is raised once the new state has been fully entered.
    EXPECT_EQ(log, (Log{"walk exit", "near exit", "look enter", "far enter", "event Look"}));
    EXPECT_EQ(brain.CurrentState()->name, "Look");
}

TEST_F(AIBrainTest, ActionsAndDecisionsTickAtTheirOwnRatesOnTheGameClock) {
    struct Case {
        // Despite the name this is an interval in seconds, not a rate: 0.1 means every 0.1 s, and
        // 0 means every frame.
        float actionsFrequency;
        float decisionFrequency;
        int performs;  // in 50 frames, one second of game time
        int decisions;
    };
    // Ticks come at the first frame (0.02 s) and then after each full interval.
    const Case cases[] = {{0.0f, 0.0f, 50, 50}, {0.1f, 0.25f, 10, 4}, {0.5f, 0.0f, 2, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionsFrequency);
        GameObject& o = scene.CreateObject("Other");
        AIBrain& b = o.AddComponent<AIBrain>();
        ProbeAction& a = o.AddComponent<ProbeAction>();
        ProbeDecision& d = o.AddComponent<ProbeDecision>();
        // Both target names are empty, so the decision is asked but can never move the brain, and
        // the counts come from a single unbroken stay in A.
        b.states = {State("A", {&a}, {{&d, "", ""}})};
        b.actionsFrequency = c.actionsFrequency;
        b.decisionFrequency = c.decisionFrequency;
        Frames(50);
        EXPECT_EQ(a.performs, c.performs);
        EXPECT_EQ(d.asked, c.decisions);
        scene.Destroy(&o);
        // Destroyed objects are freed at the end of a frame, so one more frame clears this brain
        // away before the next case starts.
        Frames(1);
    }
}

TEST_F(AIBrainTest, TheEventComesOncePerRealChangeAndAnUnknownNameIsRefused) {
    brain.states = {State("A"), State("B")};
    Frames(1);
    // The call reports true because the name exists, even though nothing is exited, entered or
    // announced.
    EXPECT_TRUE(brain.TransitionToState("A"));  // its own state: nothing happens
    EXPECT_TRUE(brain.TransitionToState("B"));
    EXPECT_TRUE(brain.TransitionToState("B"));
    // Names are compared with their case, so "b" does not find "B". A refused call leaves the
    // current state as it was.
    EXPECT_FALSE(brain.TransitionToState("b"));
    EXPECT_FALSE(brain.TransitionToState("Chase"));
    // The first frame gave "A" and the four calls plus one refusal more gave a single "B", so
    // repeats and refusals raise no event.
    EXPECT_EQ(events, (Log{"A", "B"}));
    EXPECT_EQ(brain.currentStateName(), "B");
    brain.ResetBrain();  // enters the initial state afresh
    EXPECT_EQ(events, (Log{"A", "B", "A"}));
}

TEST_F(AIBrainTest, AChangeAskedForFromAHookOrListenerWaitsForTheOneUnderWay) {
    ProbeAction& a = Action("a");
    ProbeAction& b = Action("b");
    // This runs while A is still being entered. Were the change made on the spot, B would be
    // entered and announced before A's own event had gone out.
    a.onEnter = [this] { brain.TransitionToState("B"); };
    brain.states = {State("A", {&a}), State("B", {&b}), State("C")};
    Frames(1);
    // A is finished first, event included, and only then is it exited for B. A nested change would
    // have put "a exit" ahead of "event A".
    EXPECT_EQ(log, (Log{"a init", "b init", "a enter", "event A", "a exit", "b enter", "event B"}));
    // A listener that moves on: every listener hears B before anyone hears C.
    Log second;
    brain.OnStateChange.AddListener([this, &second](std::string name) {
        second.push_back(name);
        if (name == "A") brain.TransitionToState("C");
    });
    // Entering A runs a.onEnter again, which asks for B, and then the listener asks for C. The
    // later request replaces the waiting one, so the events go from A straight to C without a
    // second B.
    brain.TransitionToState("A");
    EXPECT_EQ(events, (Log{"A", "B", "A", "C"}));
    // This listener was added after the first two changes, so it starts with the second A.
    EXPECT_EQ(second, (Log{"A", "C"}));
    // Two states that keep sending the brain to each other are stopped, not looped for ever.
    ProbeAction& ping = Action("ping");
    ProbeAction& pong = Action("pong");
    brain.states = {State("Ping", {&ping}), State("Pong", {&pong})};
    ping.onEnter = [this] { brain.TransitionToState("Pong"); };
    pong.onEnter = [this] { brain.TransitionToState("Ping"); };
    brain.TransitionToState("Ping");
    // The point is that the call above returns and leaves the brain in some state. Which of the
    // two it stops in is not fixed here.
    EXPECT_FALSE(brain.currentStateName().empty());
}

TEST_F(AIBrainTest, PartsDestroyedMidTickAreSkippedAndReadAsNoneLater) {
    ProbeAction& first = Action("first");
    ProbeAction& second = Action("second");
    ProbeDecision& decision = Decision("d", true);
    GameObject& target = scene.CreateObject("Target");
    brain.target = &target;
    brain.states = {State("A", {&first, &second}, {{&decision, "B", ""}}), State("B")};
    Frames(1);
    // The decision says true, so the first frame already took the brain on to B. It is put back
    // into A before the destroying callback is attached.
    brain.TransitionToState("A");
    ASSERT_EQ(first.SeenTarget(), &target.transform());
    // Destroys the next action, the decision and the target while the brain is in the middle of
    // its tick, so the brain has to check each part again before using it.
    first.onPerform = [&] {
        scene.Destroy(&second);
        scene.Destroy(&decision);
        scene.Destroy(&target);
    };
    int secondRuns = 0;  // counted outside it: it is freed at the end of the frame
    second.onPerform = [&secondRuns] { ++secondRuns; };
    Frames(1);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(brain.currentStateName(), "A");  // the destroyed decision was not asked
    // The callback refers to objects that were freed when the frame ended. It has to go before the
    // next frame, or it would destroy them a second time.
    first.onPerform = nullptr;
    Frames(2);
    // The slot stays in the list, so the indexes of the other parts do not shift; it just reads as
    // null from now on.
    EXPECT_EQ(brain.states[0].actions[1].get(), nullptr);
    EXPECT_EQ(brain.states[0].transitions[0].decision.get(), nullptr);
    EXPECT_EQ(brain.Target(), nullptr);
    // The action gets null as well, so it cannot reach the freed target through its own accessor.
    EXPECT_EQ(first.SeenTarget(), nullptr);
    EXPECT_EQ(brain.currentStateName(), "A");
    brain.TransitionToState("B");  // exit hooks skip what is gone
    EXPECT_EQ(brain.currentStateName(), "B");
}

TEST_F(AIBrainTest, AnActionThatDestroysTheBrainsObjectEndsTheTick) {
    ProbeAction& killer = Action("killer");
    ProbeAction& after = Action("after");
    // Says true on purpose: if the tick went on after the object was destroyed, the brain would
    // move to B and a second event would show up.
    ProbeDecision& decision = Decision("d", true);
    brain.states = {State("A", {&killer, &after}, {{&decision, "B", ""}}), State("B")};
    killer.onPerform = [this] { scene.Destroy(&npc); };
    Frames(3);
    EXPECT_EQ(scene.Find("Npc"), nullptr);
    // The log belongs to the fixture, so it can still be read here. The brain and its probes are
    // gone by now and must not be touched.
    EXPECT_EQ(events, (Log{"A"}));
}

TEST_F(AIBrainTest, ACopiedTemplateBrainDrivesTheCopiesOfItsActions) {
    GameObject& original = scene.CreateTemplate("Guard");
    // The action sits on a child of the template, so the copy has to redirect a reference that
    // crosses from one object to another, not just one within the same object.
    GameObject& hands = scene.CreateObject("Hands", &original);
    AIBrain& b = original.AddComponent<AIBrain>();
    ProbeAction& a = hands.AddComponent<ProbeAction>();
    ProbeDecision& d = original.AddComponent<ProbeDecision>();
    b.states = {State("A", {&a}, {{&d, "B", ""}}), State("B")};
    GameObject& copy = scene.Instantiate(original);
    Frames(2);
    const AIBrain& copied = *copy.GetComponent<AIBrain>();
    ASSERT_NE(copied.states[0].actions[0].get(), nullptr);
    // Climbs from the action to its object and on to the parent, which must be the copy. A
    // reference still pointing at the template's child would lead to the original instead.
    EXPECT_EQ(&copied.states[0].actions[0]->gameObject().transform().parent()->gameObject(), &copy);
    EXPECT_EQ(copied.states[0].actions[0]->brain(), &copied);
    // The decision keeps its default answer of false and the false name is empty, so the copy
    // stays in A and its action runs in both frames.
    EXPECT_EQ(static_cast<ProbeAction*>(copied.states[0].actions[0].get())->performs, 2);
    // The template itself does not tick, and the copy's ticks are not counted on the original
    // action.
    EXPECT_EQ(a.performs, 0);
}

class AIBrainDataTest : public SceneFixture {
protected:
    void SetUp() override {
        // Touches the types that the scene text below refers to by name, before a test loads
        // anything.
        TypeOf<AIBrain>();
        TypeOf<ProbeAction>();
        TypeOf<ProbeDecision>();
    }
    // Loads one object "npc" with a child "hands" holding two ProbeActions; "" when it loads.
    std::string Load(const std::string& brain) {
        // The brain's JSON is pasted in unchanged as the value of "AIBrain", so a test supplies
        // just that object. The decision on "npc" answers true, and the two actions under "hands"
        // are told apart by their labels.
        folder.Write("scenes/npc.json",
                     R"({"objects": [{"id": "npc", "name": "Npc", "components": {
                           "AIBrain": )" +
                         brain +
                         R"(, "ProbeDecision": {"answer": true}},
                         "children": [{"id": "hands", "name": "Hands", "components": {
                           "ProbeAction": [{"label": "walk"}, {"label": "look"}]}}]}]})");
        try {
            SceneLoader(scene, folder.root()).LoadScene("scenes/npc.json");
        } catch (const LoadError& e) {
            // Hands the error back as text, so a test can look for the place and the reason in it.
            return e.what();
        }
        return "";
    }
    DataFolder folder{"ai_brain"};
};

TEST_F(AIBrainDataTest, ABrainWrittenInASceneFileRuns) {
    // Covers both ways to write an action: a bare object id, and an id with an index for an object
    // that holds several. Index 1 is the second ProbeAction, "look". The transition gives no
    // falseState, which is accepted.
    ASSERT_EQ(Load(R"({"initialState": "Walk", "actionsFrequency": 0.1, "states": [
        {"name": "Look", "actions": [{"id": "hands", "index": 1}]},
        {"name": "Walk", "actions": ["hands"],
         "transitions": [{"decision": "npc", "trueState": "Look"}]}]})"),
              "");
    AIBrain& brain = *scene.Find("Npc")->GetComponent<AIBrain>();
    StepFrames(1);
    // Walk is the initial state although it is listed second, and its decision says true, so the
    // first frame ends in Look.
    EXPECT_EQ(brain.currentStateName(), "Look");
    const auto* look = static_cast<ProbeAction*>(brain.CurrentState()->actions[0].get());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->label, "look");
}

TEST_F(AIBrainDataTest, UnknownOrRepeatedStateNamesAreRefusedWhereTheyAreWritten) {
    struct Case {
        const char* brain;
        const char* fault;
    };
    // The paths count from zero, so "/states/1" is the second state. The fifth row names "npc" as
    // an action, but that object holds a brain and a decision and no action. The last row is a
    // negative interval.
    const Case cases[] = {
        {R"({"states": [{"name": "A", "transitions": [{"decision": "npc", "trueState": "Chase"}]}]})",
         "/states/0/transitions/0/trueState: no state named \"Chase\""},
        {R"({"states": [{"name": "A"}, {"name": "B", "transitions": [
            {"decision": "npc", "falseState": "a"}]}]})",
         "/states/1/transitions/0/falseState: no state named \"a\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "/states/1/name: a second state named \"A\""},
        {R"({"states": [{"actions": ["hands"]}]})", "/states/0/name: a state needs a name"},
        {R"({"states": [{"name": "A", "actions": ["npc"]}]})", "/states/0/actions/0"},
        {R"({"actionsFrequency": -1})", "/actionsFrequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brain);
        // Searches for a part of the message, so the rows that give just a path leave the wording
        // open. The second load runs only when the check fails, to print the full text.
        EXPECT_NE(Load(c.brain).find(c.fault), std::string::npos) << Load(c.brain);
    }
}

}  // namespace
}  // namespace engine::testing
