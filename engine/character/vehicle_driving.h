#pragma once
// The driving ability of a car: each physics step it reads the scene's move input (when its
// object holds control) and hands it to the Vehicle beside it, car-relative: y is the throttle
// (pulled back it brakes, then reverses) and x the steering.
//
// Car-relative, not relative to the camera as the worker walks, because a car cannot go where
// the stick points: it must turn there, and backing into a bay means going where the camera
// looks from. With the follow camera behind and above, forward is away from the player and
// right is right, which is what the keys and the stick say; a camera swung round with the
// orbit keys does not change what the keys do to the car.
//
// Forbidden, or with its Character frozen (a driver who got out), it lets go of the throttle
// and holds the brakes, so the car rolls to a stop and stays there. Give the car a Character
// with walks off for freeze, unfreeze and the model. Main thread only.

#include "engine/character/movement_ability.h"
#include "engine/reflect/type_of.h"

namespace engine {

class VehicleDriving : public MovementAbility {
public:
    void FixedUpdate() override;
    void OnDisable() override;

    static void Reflect(auto& r) { MovementAbility::Reflect(r); }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::VehicleDriving);
