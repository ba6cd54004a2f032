#pragma once
// Watches one AI brain and, after a delay, raises one of two scene events: one when the brain
// enters a state named in a list (exact names, letter case included), the other for any other
// state. Every state change schedules its own raise and none is ever cancelled, so a quick
// change and change back raises both, each after its own delay. It listens from its start for
// as long as it exists (a brain that outlives it stops calling it); without a brain it is idle.

#include <string>
#include <vector>

#include "engine/character/ai_brain.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace garage {

class StateListener : public engine::Component {
public:
    engine::Ref<engine::AIBrain> brain;               ///< the brain watched; may be none
    std::vector<std::string> requestedStatesNames;    ///< matched exactly, letter case included
    engine::SceneEvent<> RequestedMethodsOnState;     ///< the brain entered a requested state
    engine::SceneEvent<> RequestedMethodsNotOnState;  ///< the brain entered any other state
    float delayInvokeOnState = 0.0f;                  ///< seconds
    float delayInvokeNotOnState = 0.0f;               ///< seconds

    /// `stateName`: the state the brain has entered; schedules one of the two raises.
    void StateChangeListener(std::string stateName);
    /// Targets of the delayed calls that raise the two events.
    void InvokeRequestedMethodsOnState() { RequestedMethodsOnState.Invoke(); }
    void InvokeRequestedMethodsNotOnState() { RequestedMethodsNotOnState.Invoke(); }

    void Start() override;
    void OnDestroy() override;

    static void Reflect(auto& r) {
        r.Field("brain", &StateListener::brain);
        r.Field("requestedStatesNames", &StateListener::requestedStatesNames);
        r.Field("RequestedMethodsOnState", &StateListener::RequestedMethodsOnState);
        r.Field("RequestedMethodsNotOnState", &StateListener::RequestedMethodsNotOnState);
        r.Field("delayInvokeOnState", &StateListener::delayInvokeOnState);
        r.Field("delayInvokeNotOnState", &StateListener::delayInvokeNotOnState);
        r.Method("StateChangeListener", &StateListener::StateChangeListener);
        r.Method("InvokeRequestedMethodsOnState", &StateListener::InvokeRequestedMethodsOnState);
        r.Method("InvokeRequestedMethodsNotOnState",
                 &StateListener::InvokeRequestedMethodsNotOnState);
    }

private:
    engine::Ref<engine::AIBrain> listened_;  // the brain subscribed to, if any
    engine::ListenerId listener_ = 0;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::StateListener);
