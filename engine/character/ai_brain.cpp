/*
 * Runs the state machine of an AI brain and checks its state list as it is read from data. Start
 * goes through ResetBrain to Enter, the one place that makes a state current; Update then runs
 * action ticks before decision ticks, and either may lead back to Enter through TransitionToState.
 * Hooks are free to ask for changes or edit the states while they run, so lists are copied before
 * hooks are called, transitioning_ turns nested requests into a pending name, and generation_
 * tells a running tick that its state is gone.
 */
#include "engine/character/ai_brain.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/scene/transform.h"

namespace engine {
namespace {

// Game-clock times are sums of physics steps; this keeps a tick due at exactly its interval.
constexpr double kTickSlack = 1e-6;
// A chain of state changes asked for from hooks and listeners stops after this many.
constexpr int kMaxChainedChanges = 32;
// Minus infinity makes the time since the last tick infinite, so the first tick after a reset is
// due whatever the interval.
constexpr double kNever = -std::numeric_limits<double>::infinity();

// Clears a flag however the hooks it guards end.
struct FlagScope {
    bool& flag;
    // The destructor clears the flag rather than restoring it, so two scopes on one flag must not
    // nest: the inner one would clear it for the outer.
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};

// Keeps one entry per transition, in order, so a decision shared by two transitions of a state
// gets its enter and exit hooks twice.
std::vector<Ref<AIDecision>> DecisionsOf(const AIState& state) {
    std::vector<Ref<AIDecision>> out;
    out.reserve(state.transitions.size());
    for (const AITransition& t : state.transitions) out.push_back(t.decision);
    return out;
}

}  // namespace

int AIStateList::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works on a local list and moves it into `v` only once everything has passed, so a throw leaves
// `v` as it was.
void JsonCodec<AIStateList>::Read(const Json& j, AIStateList& v, DataReader& r) {
    std::vector<AIState> read;
    JsonCodec<std::vector<AIState>>::Read(j, read, r);
    AIStateList list(std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string at = "/";  // appended: g++ 12 warns falsely (-Wrestrict) on "/" + string
        at += std::to_string(i);
        const std::string& name = list[i].name;
        if (name.empty()) throw DataError(at + "/name", "a state needs a name");
        // IndexOf gives the first match, so a later duplicate finds a smaller index: with Idle,
        // Chase, Idle, entry 2 gets 0 and is reported at "/2/name".
        if (list.IndexOf(name) != static_cast<int>(i))
            throw DataError(at + "/name", "a second state named \"" + name + "\"");
        for (std::size_t k = 0; k < list[i].transitions.size(); ++k) {
            const AITransition& t = list[i].transitions[k];
            const std::string place = at + "/transitions/" + std::to_string(k);
            for (const auto& [field, target] :
                 {std::pair{"/trueState", &t.trueState}, std::pair{"/falseState", &t.falseState}})
                if (!target->empty() && list.IndexOf(*target) < 0)
                    throw DataError(place + field,
                                    "no state named \"" + *target + "\" in this brain");
        }
    }
    v = std::move(list);
}

Json JsonCodec<AIStateList>::Write(const AIStateList& v, DataWriter& w) {
    return JsonCodec<std::vector<AIState>>::Write(v, w);
}

Json JsonCodec<AIStateList>::Describe() { return JsonCodec<std::vector<AIState>>::Describe(); }

// The range check matters because `states` is public and may shrink. The pointer goes into that
// vector, so don't hold it across a hook.
const AIState* AIBrain::CurrentState() const {
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? &states[current_]
                                                                       : nullptr;
}

std::string AIBrain::currentStateName() const {
    const AIState* state = CurrentState();
    return state ? state->name : std::string();
}

float AIBrain::timeInState() const {
    return CurrentState() ? static_cast<float>(time().time - enteredAt_) : 0.0f;
}

Transform* AIBrain::Target() const {
    GameObject* object = target.get();
    return object ? &object->transform() : nullptr;
}

void AIBrain::Warn(const std::string& message) const {
    std::fprintf(stderr, "warning: AIBrain on '%s': %s\n", gameObject().name().c_str(),
                 message.c_str());
}

// True means accepted, not yet done, when called during a change. Only one request is kept, so a
// later one replaces it.
bool AIBrain::TransitionToState(const std::string& name) {
    const int index = states.IndexOf(name);
    if (index < 0) {
        if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
            warned_.push_back(name);
            Warn("no state named \"" + name + "\"; staying in \"" + currentStateName() + "\"");
        }
        return false;
    }
    if (transitioning_) {
        // Kept as a name, since an index could be stale if a later hook edits the states.
        pending_ = name;
        hasPending_ = true;
        return true;
    }
    if (index != current_) Enter(index);
    return true;
}

void AIBrain::ExitCurrent() {
    const AIState* old = CurrentState();
    if (!old) return;
    // Copies: a hook may change the states.
    const auto actions = old->actions;
    const auto decisions = DecisionsOf(*old);
    for (const auto& a : actions)
        if (AIAction* action = a.get()) action->OnExitState();
    for (const auto& d : decisions)
        if (AIDecision* decision = d.get()) decision->OnExitState();
}

void AIBrain::Enter(int index) {
    for (int changes = 0;; ++changes) {
        {
            FlagScope busy(transitioning_);
            ExitCurrent();
            // Set before the enter hooks run, so that they already see the new state and a fresh
            // timeInState.
            current_ = index;
            ++generation_;
            enteredAt_ = time().time;
            const AIState* now = CurrentState();
            if (!now) return;
            const std::string name = now->name;
            const auto actions = now->actions;
            const auto decisions = DecisionsOf(*now);
            for (const auto& a : actions)
                if (AIAction* action = a.get()) action->OnEnterState();
            for (const auto& d : decisions)
                if (AIDecision* decision = d.get()) decision->OnEnterState();
            OnStateChange.Invoke(name);
        }
        // Looked at only after the scope above has cleared the flag and the listeners have run;
        // each pass completes one whole change.
        if (!hasPending_) return;
        hasPending_ = false;
        index = states.IndexOf(pending_);
        if (index < 0 || index == current_) return;
        // `changes` counts from 0, so at 31 the 32nd state has been entered and the next request
        // is dropped.
        if (changes + 1 >= kMaxChainedChanges) {
            Warn("state changes asked for by hooks keep chaining; stopped in \"" +
                 currentStateName() + "\"");
            return;
        }
    }
}

// Gathers everything before calling any hook, and lists each component once however many states
// share it.
void AIBrain::InitializeAll() {
    std::vector<Ref<AIAction>> actions;
    std::vector<Ref<AIDecision>> decisions;
    for (const AIState& state : states) {
        for (const auto& a : state.actions)
            if (a && std::find(actions.begin(), actions.end(), a) == actions.end())
                actions.push_back(a);
        for (const auto& t : state.transitions)
            if (t.decision &&
                std::find(decisions.begin(), decisions.end(), t.decision) == decisions.end())
                decisions.push_back(t.decision);
    }
    for (const auto& a : actions)
        if (AIAction* action = a.get()) action->Initialization();
    for (const auto& d : decisions)
        if (AIDecision* decision = d.get()) decision->Initialization();
}

void AIBrain::ResetBrain() {
    if (transitioning_) {
        Warn("ResetBrain from inside a change of state is refused");
        return;
    }
    initialized_ = true;
    {
        FlagScope busy(transitioning_);
        ExitCurrent();
        current_ = -1;
        // Drops what the exit hooks asked for. A request made later, by an Initialization hook,
        // survives and is followed once Enter has entered the initial state.
        hasPending_ = false;
        lastActions_ = lastDecisions_ = kNever;
        InitializeAll();
    }
    if (states.empty()) return;
    const int index = initialState.empty() ? 0 : states.IndexOf(initialState);
    if (index < 0) {
        Warn("no initial state named \"" + initialState + "\"; the brain has no state");
        return;
    }
    Enter(index);
}

void AIBrain::Start() {
    // A ResetBrain called before Start has already entered a state, which must not be entered
    // again.
    if (!initialized_) ResetBrain();
}

void AIBrain::PerformActions() {
    const AIState* state = CurrentState();
    if (!state) return;
    const auto actions = state->actions;
    const std::uint64_t generation = generation_;
    for (const auto& a : actions) {
        AIAction* action = a.get();
        if (!action || !action->isActiveAndEnabled()) continue;
        action->PerformAction();
        // An action that changes the state does so at once, for example taking generation_ from 7
        // to 8; the old state's remaining actions are then skipped.
        if (generation != generation_ || isDestroyQueued() || !brainActive) return;
    }
}

void AIBrain::EvaluateTransitions() {
    const AIState* state = CurrentState();
    if (!state) return;
    const auto transitions = state->transitions;
    const std::string own = state->name;
    const std::uint64_t generation = generation_;
    for (const AITransition& t : transitions) {
        AIDecision* decision = t.decision.get();
        if (!decision || !decision->isActiveAndEnabled()) continue;
        const bool answer = decision->Decide();
        if (generation != generation_ || isDestroyQueued() || !brainActive) return;
        const std::string& next = answer ? t.trueState : t.falseState;
        if (next.empty() || next == own) continue;
        // A refused name returns false, so the remaining transitions still get their turn.
        if (TransitionToState(next)) return;
    }
}

void AIBrain::Update() {
    if (!brainActive || !CurrentState()) return;
    const double now = time().time;
    if (actionsFrequency <= 0.0f || now - lastActions_ + kTickSlack >= actionsFrequency) {
        // Counts from the actual tick, so lateness is not caught up: with a 0.1 interval and
        // frames of 0.03, ticks fall at 0.12 and 0.24.
        lastActions_ = now;
        PerformActions();
    }
    // The actions may have switched the brain off or changed its state; in the latter case the new
    // state's transitions can be asked in this same frame.
    if (!brainActive || isDestroyQueued() || !CurrentState()) return;
    if (decisionFrequency <= 0.0f || now - lastDecisions_ + kTickSlack >= decisionFrequency) {
        lastDecisions_ = now;
        EvaluateTransitions();
    }
}

}  // namespace engine
