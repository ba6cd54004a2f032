/*
 * Steers the Vehicle on the same object from the scene's move input each physics step, and parks
 * it instead while driving is forbidden or its Character is frozen.
 */
#include "engine/character/vehicle_driving.h"

#include "engine/character/character.h"
#include "engine/input/move_input.h"
#include "engine/physics/vehicle.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

void VehicleDriving::FixedUpdate() {
    Vehicle* vehicle = gameObject().GetComponent<Vehicle>();
    if (!vehicle) return;
    const Character* character = gameObject().GetComponent<Character>();
    // The frozen flag counts only while the Character is enabled; a car without one is held back
    // by permitted alone.
    if (!permitted || (character && character->enabled() && character->frozen())) {
        vehicle->Park();
        return;
    }
    const glm::vec2 move = MoveInput::Of(scene()).Read(scene(), gameObject());
    vehicle->SetControls(move.y, move.x);
}

void VehicleDriving::OnDisable() {
    // Nobody drives any more: the last controls must not keep the car going.
    if (Vehicle* vehicle = gameObject().GetComponent<Vehicle>()) vehicle->Park();
}

}  // namespace engine
