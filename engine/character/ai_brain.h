#pragma once
// The AI brain of a computer-controlled character: a state machine written in scene data. Each
// state names the actions it performs (AIAction components on the character or its children)
// and its transitions, each a decision (an AIDecision component) with the state to go to when
// it answers true and when it answers false (an empty name stays).
//
// On the game clock (Update): every `actionsFrequency` seconds it performs the current state's
// actions in order, then every `decisionFrequency` seconds asks its transitions in order, taking
// the first that leads to another state. Entering a state calls OnExitState on the old state's
// actions and decisions, then OnEnterState on the new one's, then raises OnStateChange with the
// new name. Actions and decisions that are disabled, inactive or destroyed are skipped by the
// ticks (their enter and exit hooks still run while they exist).
//
// Scene data refuses transitions to unknown states with the place and name. An unknown initial
// state or a name asked for by code is refused with a warning on stderr, and the brain keeps
// its state. Main thread only.

#include <string>
#include <vector>

#include "engine/character/ai_action.h"
#include "engine/character/ai_decision.h"
#include "engine/core/ref.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_event.h"

namespace engine {

/// A way out of a state: where `decision` leads when it answers true and when false.
struct AITransition {
    Ref<AIDecision> decision;
    std::string trueState;   ///< empty: stay
    std::string falseState;  ///< empty: stay

    static void Reflect(auto& r) {
        r.Field("decision", &AITransition::decision);
        r.Field("trueState", &AITransition::trueState);
        r.Field("falseState", &AITransition::falseState);
    }
    void VisitRefs(const RefVisitor& visit) { visit(decision); }
};

struct AIState {
    std::string name;
    std::vector<Ref<AIAction>> actions;
    std::vector<AITransition> transitions;

    static void Reflect(auto& r) {
        r.Field("name", &AIState::name);
        r.Field("actions", &AIState::actions);
        r.Field("transitions", &AIState::transitions);
    }
    void VisitRefs(const RefVisitor& visit) {
        for (auto& action : actions) visit(action);
        for (auto& transition : transitions) transition.VisitRefs(visit);
    }
};

/// The states of a brain. Read from data as a list of AIState records, checked as a whole:
/// every state named by a transition must be in the list, and no name may appear twice.
struct AIStateList : std::vector<AIState> {
    using std::vector<AIState>::vector;
    /// The index of the state called `name`, or -1.
    int IndexOf(std::string_view name) const;
    void VisitRefs(const RefVisitor& visit) {
        for (auto& state : *this) state.VisitRefs(visit);
    }
};

template <>
struct JsonCodec<AIStateList> {
    static void Read(const Json& j, AIStateList& v, DataReader& r);
    static Json Write(const AIStateList& v, DataWriter& w);
    static Json Describe();
};

class AIBrain : public Component {
public:
    AIStateList states;
    /// The state entered at start and on ResetBrain; empty: the first state.
    std::string initialState;
    /// The current target (its transform is what the stock blocks work toward); may be none.
    Ref<GameObject> target;
    float actionsFrequency = 0.0f;   ///< seconds between action ticks; 0: every frame
    float decisionFrequency = 0.0f;  ///< seconds between decision ticks; 0: every frame
    /// Off: no ticks (the state and its hooks stay as they are).
    bool brainActive = true;
    /// Raised with the new state's name each time the brain enters a state other than its own.
    SceneEvent<std::string> OnStateChange;

    /// The current state, or null before the start (or when no state could be entered).
    const AIState* CurrentState() const;
    /// The current state's name; empty without one.
    std::string currentStateName() const;
    /// Seconds on the game clock since the current state was entered.
    float timeInState() const;
    /// The target's transform, or null.
    Transform* Target() const;
    void SetTarget(GameObject* object) { target = object; }

    /// Enters the state called `name` (exit hooks of the old, enter hooks of the new, then
    /// OnStateChange). Its own state: nothing happens. Asked for from inside an enter or exit
    /// hook, it is done once the transition under way is over. An unknown name is refused with
    /// a warning: returns false, nothing changes.
    bool TransitionToState(const std::string& name);
    /// Leaves the current state, initialises every action and decision again and enters the
    /// initial state afresh (OnStateChange is raised even if it is the state it left).
    void ResetBrain();

    void Start() override;
    void Update() override;

    static void Reflect(auto& r) {
        r.Field("states", &AIBrain::states);
        r.Field("initialState", &AIBrain::initialState);
        r.Field("target", &AIBrain::target);
        r.Field("actionsFrequency", &AIBrain::actionsFrequency).Range(0.0, 1e6);
        r.Field("decisionFrequency", &AIBrain::decisionFrequency).Range(0.0, 1e6);
        r.Field("brainActive", &AIBrain::brainActive);
        r.Field("OnStateChange", &AIBrain::OnStateChange);
        r.Property("currentState", &AIBrain::currentStateName);
        r.Method("TransitionToState", &AIBrain::TransitionToState);
        r.Method("ResetBrain", &AIBrain::ResetBrain);
    }

private:
    void InitializeAll();
    void ExitCurrent();
    void Enter(int index);
    void PerformActions();
    void EvaluateTransitions();
    void Warn(const std::string& message) const;

    int current_ = -1;
    bool initialized_ = false;
    bool transitioning_ = false;
    std::string pending_;  // asked for from inside a hook
    bool hasPending_ = false;
    std::uint64_t generation_ = 0;  // bumped by every change of state
    double enteredAt_ = 0.0;
    double lastActions_ = 0.0;
    double lastDecisions_ = 0.0;
    std::vector<std::string> warned_;  // unknown names already reported
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::AIBrain);
