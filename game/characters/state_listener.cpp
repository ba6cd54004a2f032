/*
 * Turns a brain's state changes into delayed calls, chosen by a name lookup and scheduled by
 * method name. Start subscribes, and OnDestroy undoes exactly that subscription.
 */
#include "game/characters/state_listener.h"

#include <algorithm>

namespace garage {

void StateListener::Start() {
    engine::AIBrain* watched = brain.get();
    if (!watched) return;
    // Kept apart from brain, which may be reassigned later, so removal reaches the brain
    // subscribed to.
    listened_ = watched;
    listener_ = watched->OnStateChange.AddListener(
        [this](std::string name) { StateChangeListener(std::move(name)); });
    // The current state was entered before the subscription, so it is handled here by hand.
    if (const engine::AIState* current = watched->CurrentState())
        StateChangeListener(current->name);
}

void StateListener::OnDestroy() {
    // The brain may live on; it must not call into a freed listener.
    if (engine::AIBrain* watched = listened_.get())
        watched->OnStateChange.RemoveListener(listener_);
    listened_ = nullptr;
}

void StateListener::StateChangeListener(std::string stateName) {
    const bool requested = std::find(requestedStatesNames.begin(), requestedStatesNames.end(),
                                     stateName) != requestedStatesNames.end();
    if (requested)
        Invoke("InvokeRequestedMethodsOnState", delayInvokeOnState);
    else
        Invoke("InvokeRequestedMethodsNotOnState", delayInvokeNotOnState);
}

}  // namespace garage
