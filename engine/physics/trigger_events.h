#pragma once
// Turns its object's trigger events into scene events, so that the scene can bind a trigger
// volume to any component's operation (or code can listen). Put it on the object of the trigger
// collider (or of its body): it hears whatever that object hears.

#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace engine {

class TriggerEvents : public Component {
public:
    /// Raised with the other collider when it starts / stops touching a trigger of this object.
    SceneEvent<Collider&> onTriggerEnter;
    SceneEvent<Collider&> onTriggerExit;

    void OnTriggerEnter(Collider& other) override { onTriggerEnter.Invoke(other); }
    void OnTriggerExit(Collider& other) override { onTriggerExit.Invoke(other); }

    static void Reflect(auto& r) {
        r.Field("onTriggerEnter", &TriggerEvents::onTriggerEnter);
        r.Field("onTriggerExit", &TriggerEvents::onTriggerExit);
    }
};

}  // namespace engine
