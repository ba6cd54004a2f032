/*
 * Remembers the owner found on each entering collider, or none, before starting that owner's
 * interaction.
 */
#include "game/business/car_owner_detector.h"

#include "engine/scene/game_object.h"

namespace garage {

void CarOwnerDetector::OnTriggerEnter(engine::Collider& other) {
    carOwn = other.gameObject().GetComponent<CarOwner>();
    if (CarOwner* found = carOwn.get()) found->OnInteractionWithPlayerStart();
}

}  // namespace garage
