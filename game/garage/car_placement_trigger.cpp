/*
 * Enter and exit callbacks keep one entry per car, with a count of its colliders inside the
 * volume, and the fixed step turns those entries into parked time. Any step in which the car is
 * too fast or not eligible sets that time back to zero. Cars that have waited long enough are
 * gathered first and placed after the walk.
 */
#include "game/garage/car_placement_trigger.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace garage {

void CarPlacementTrigger::OnTriggerEnter(engine::Collider& other) {
    WaitingCar* car = other.gameObject().GetComponentInParent<WaitingCar>();
    if (!car) return;
    auto found = std::find_if(visitors.begin(), visitors.end(),
                              [&](const Visitor& v) { return v.car.get() == car; });
    if (found == visitors.end()) found = visitors.insert(visitors.end(), Visitor{car, 0, 0.0f});
    ++found->touching;
}

void CarPlacementTrigger::OnTriggerExit(engine::Collider& other) {
    WaitingCar* car = other.gameObject().GetComponentInParent<WaitingCar>();
    // A car that drops to 0 stays listed until the next FixedUpdate, so leaving and re-entering
    // between two steps keeps its parkedFor.
    for (Visitor& v : visitors)
        if (car && v.car.get() == car) v.touching = std::max(0, v.touching - 1);
}

void CarPlacementTrigger::FixedUpdate() {
    // Must come first: the loop below dereferences each car without a null check.
    std::erase_if(visitors, [](const Visitor& v) { return !v.car || v.touching == 0; });
    const float dt = static_cast<float>(time().fixedDeltaTime);
    // Placing a car can destroy or move things; walk a copy of who is parked.
    std::vector<engine::Ref<WaitingCar>> toPlace;
    for (Visitor& v : visitors) {
        WaitingCar* car = v.car.get();
        if (!car->IsApproved() || car->IsFinished() || car->IsInGarage()) {
            v.parkedFor = 0.0f;
            continue;
        }
        const auto* body = car->gameObject().GetComponent<engine::Rigidbody>();
        const float speed = body ? glm::length(body->velocity()) : 0.0f;
        // A speed limit that is not a number reads as "stopped only".
        const float limit = maxSpeed > 0.0f ? maxSpeed : 0.0f;
        if (!(speed <= limit + 1e-4f)) {
            v.parkedFor = 0.0f;
            continue;
        }
        v.parkedFor += dt;
        // With holdSeconds 0.5 and a step of 0.25, the second slow step in a row qualifies.
        if (!(v.parkedFor < holdSeconds)) toPlace.push_back(v.car);
    }
    for (const auto& ref : toPlace)
        if (WaitingCar* car = ref.get()) car->CarPlacedInGarage();
}

}  // namespace garage
