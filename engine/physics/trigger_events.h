#pragma once
// Turns its object's trigger events into scene events, so that the scene can bind a trigger
// volume to any component's operation (or code can listen). Put it on the object of the trigger
// collider (or of its body): it hears whatever that object hears.
//
// Optionally it passes on only what one object brings in (the object or anything below it, so
// a character whose collider sits on a child counts) and/or what is on one layer. Main thread.

#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_event.h"

namespace engine {

class TriggerEvents : public Component {
public:
    /// Raised with the other collider when it starts / stops touching a trigger of this object.
    SceneEvent<Collider&> onTriggerEnter;
    SceneEvent<Collider&> onTriggerExit;
    /// When set, only colliders on this object or below it are passed on.
    Ref<GameObject> onlyObject;
    /// When 0..31, only colliders whose object is on this layer are passed on; -1: any layer.
    int onlyLayer = -1;

    /// Whether `other` passes the filters.
    bool Accepts(const Collider& other) const;

    void OnTriggerEnter(Collider& other) override {
        if (Accepts(other)) onTriggerEnter.Invoke(other);
    }
    void OnTriggerExit(Collider& other) override {
        if (Accepts(other)) onTriggerExit.Invoke(other);
    }

    static void Reflect(auto& r) {
        r.Field("onTriggerEnter", &TriggerEvents::onTriggerEnter);
        r.Field("onTriggerExit", &TriggerEvents::onTriggerExit);
        r.Field("onlyObject", &TriggerEvents::onlyObject);
        r.Field("onlyLayer", &TriggerEvents::onlyLayer).Range(-1, 31);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::TriggerEvents);
