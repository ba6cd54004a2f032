#pragma once
// What every movement ability of a character has, whether it walks a capsule or drives a car:
// it can be permitted or forbidden. A forbidden ability moves nothing until permitted again, so
// that a switch of control can stop the worker and the car alike. Main thread only.

#include "engine/scene/component.h"

namespace engine {

class MovementAbility : public Component {
public:
    bool permitted = true;

    void Permit() { permitted = true; }
    void Forbid() { permitted = false; }

    /// Registers the shared field and operations; each ability calls it from its own Reflect.
    static void Reflect(auto& r) {
        r.Field("permitted", &MovementAbility::permitted);
        r.Method("Permit", &MovementAbility::Permit);
        r.Method("Forbid", &MovementAbility::Forbid);
    }
};

}  // namespace engine
