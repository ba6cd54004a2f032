#pragma once
// Keeps the spray nozzle on the car in a bay: every physics step it turns its object so that its
// forward (-z) points at the car, sweeping slowly up and down so that a worker walking round the
// car covers the sides from sill to roof line. A casual player aims with his feet only. Without
// a bay, or with no car in it, the nozzle keeps its last turn. Main thread only.

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "game/garage/garage_room.h"

namespace garage {

class SprayAim : public engine::Component {
public:
    engine::Ref<GarageRoom> bay;
    /// Height above the car's origin aimed at, metres.
    float aimHeight = 0.7f;
    /// How far the aim sweeps above and below aimHeight, metres (0: no sweep).
    float sweepHeight = 0.3f;
    /// Sweeps per second; 0, negative or not a number: no sweep.
    float sweepRate = 0.8f;

    void FixedUpdate() override;

    static void Reflect(auto& r) {
        r.Field("bay", &SprayAim::bay).Required();
        r.Field("aimHeight", &SprayAim::aimHeight);
        r.Field("sweepHeight", &SprayAim::sweepHeight);
        r.Field("sweepRate", &SprayAim::sweepRate);
    }

private:
    double sweepTime = 0.0;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::SprayAim);
