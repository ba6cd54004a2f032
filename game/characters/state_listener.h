#pragma once
// Watches one AI brain and, after a delay, raises one of two scene events: one when the brain
// enters a state named in a list, the other for any other state. It will hold the character
// framework's AI brain, and subscribe to its state changes, once the framework has one; until
// then a state change schedules nothing and the delayed raises do nothing.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace garage {

class StateListener : public engine::Component {
public:
    engine::SceneEvent<> RequestedMethodsOnState;     ///< the brain entered a requested state
    engine::SceneEvent<> RequestedMethodsNotOnState;  ///< the brain entered any other state

    /// `stateName`: the state the brain has entered.
    void StateChangeListener(std::string stateName) { (void)stateName; }
    /// Targets of the delayed calls that raise the two events.
    void InvokeRequestedMethodsOnState() {}
    void InvokeRequestedMethodsNotOnState() {}

    static void Reflect(auto& r) {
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
    std::vector<std::string> requestedStatesNames;  ///< matched exactly, letter case included
    float delayInvokeOnState = 0.0f;                ///< seconds
    float delayInvokeNotOnState = 0.0f;             ///< seconds
};

}  // namespace garage
