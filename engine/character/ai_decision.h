#pragma once
// One question an AI brain asks on a transition out of its current state: a component on the
// character (or a child of it) that the brain's transitions name. Decide answers which way the
// transition goes; the brain calls the hooks, nothing else should. Main thread only.

#include "engine/scene/component.h"

namespace engine {

class AIBrain;
class Transform;

class AIDecision : public Component {
public:
    /// Once, when the brain starts (or is reset).
    virtual void Initialization() {}
    /// The brain entered a state with a transition holding this decision.
    virtual void OnEnterState() {}
    /// The brain left that state.
    virtual void OnExitState() {}
    /// Each decision tick of a transition holding it, while its state is current.
    virtual bool Decide() = 0;

    /// The brain on this object or its nearest parent with one; null without one.
    AIBrain* brain() const;

    /// Nothing of its own to register; derived decisions call it from their Reflect.
    static void Reflect(auto& /*r*/) {}

protected:
    /// What the decision is about: by default the brain's current target, or null.
    virtual Transform* Target();
};

}  // namespace engine
