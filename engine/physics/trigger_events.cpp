#include "engine/physics/trigger_events.h"

namespace engine {

bool TriggerEvents::Accepts(const Collider& other) const {
    const GameObject& object = other.gameObject();
    if (onlyLayer >= 0 && object.layer() != onlyLayer) return false;
    // A filter object that is gone matches nothing, rather than everything.
    if (!onlyObject.handle()) return true;
    const GameObject* wanted = onlyObject.get();
    if (!wanted) return false;
    return object.transform().IsChildOf(wanted->transform());  // itself or below it
}

}  // namespace engine
