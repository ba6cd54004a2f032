#pragma once
// One thing an AI brain does while it is in a state: a component on the character (or a child
// of it) that the brain's states name. The brain calls the hooks below; nothing else should.
// Scene hooks (Start, Update) are not used for this: an action acts only on the brain's ticks,
// so a brain that is off, or in another state, leaves it idle. Main thread only.

#include "engine/scene/component.h"

namespace engine {

class AIBrain;
class Transform;

class AIAction : public Component {
public:
    /// Once, when the brain starts (or is reset).
    virtual void Initialization() {}
    /// The brain entered a state holding this action.
    virtual void OnEnterState() {}
    /// Each action tick while that state is current.
    virtual void PerformAction() = 0;
    /// The brain left that state.
    virtual void OnExitState() {}

    /// The brain on this object or its nearest parent with one; null without one.
    AIBrain* brain() const;

    /// Nothing of its own to register; derived actions call it from their Reflect.
    static void Reflect(auto& /*r*/) {}

protected:
    /// What the action works toward: by default the brain's current target, or null.
    virtual Transform* Target();
};

}  // namespace engine
