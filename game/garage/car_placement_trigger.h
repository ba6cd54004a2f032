#pragma once
// The bay's stage as a trigger volume: an approved car that the player has driven onto it and
// brought almost to a stop is handed to the bay (WaitingCar.CarPlacedInGarage). Waiting for
// the stop, rather than the first touch, keeps a car that only brushes the stage on its way
// past from being taken in. Put it on a trigger collider that is a child of the bay's object,
// so that the car also learns which bay it is in. Main thread only.

#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "game/business/waiting_car.h"

namespace garage {

class CarPlacementTrigger : public engine::Component {
public:
    /// Fastest a car may still move to count as parked on the stage, m/s.
    float maxSpeed = 1.0f;
    /// How long it must stay parked, seconds; 0 or less places it on the first slow step.
    float holdSeconds = 0.5f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void FixedUpdate() override;

    static void Reflect(auto& r) {
        r.Field("maxSpeed", &CarPlacementTrigger::maxSpeed);
        r.Field("holdSeconds", &CarPlacementTrigger::holdSeconds);
    }

private:
    struct Visitor {
        engine::Ref<WaitingCar> car;
        int touching = 0;  ///< colliders of the car inside the volume
        float parkedFor = 0.0f;
    };
    std::vector<Visitor> visitors;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::CarPlacementTrigger);
