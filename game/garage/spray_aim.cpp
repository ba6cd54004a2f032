/*
 * Turns its object toward the car's origin raised by a height that swings as a sine of accumulated
 * step time.
 */
#include "game/garage/spray_aim.h"

#include <cmath>

#include "engine/scene/transform.h"

namespace garage {

void SprayAim::FixedUpdate() {
    const GarageRoom* room = bay.get();
    const engine::GameObject* car = room ? room->CurrentCar() : nullptr;
    if (!car) return;
    float height = std::isfinite(aimHeight) ? aimHeight : 0.0f;
    // An infinite rate would give period 0, and fmod's NaN would then stick in sweepTime.
    if (sweepRate > 0.0f && std::isfinite(sweepRate) && std::isfinite(sweepHeight)) {
        // Wrapped to one period, so that a long session keeps the sweep smooth.
        sweepTime = std::fmod(sweepTime + time().fixedDeltaTime, 1.0 / sweepRate);
        height +=
            sweepHeight * static_cast<float>(std::sin(6.283185307179586 * sweepRate * sweepTime));
    }
    const glm::vec3 target = car->transform().position() + glm::vec3(0.0f, height, 0.0f);
    transform().LookAt(target);
}

}  // namespace garage
