/*
 * Switches a car model's wheels off and swaps its intact and dented bodies.
 */
#include "game/data/car_info.h"

#include "engine/render/mesh_renderer.h"

namespace garage {

void CarInfo::DisableWheels() {
    for (const auto& wheel : objWheels)
        if (engine::GameObject* o = wheel.get()) o->SetActive(false);
}

void CarInfo::ShowDentedBody(bool dented) {
    if (engine::GameObject* shown = bodyDeformed.get()) shown->SetActive(dented);
    // Only the renderers are switched, so the intact body's object keeps its active flag.
    if (engine::GameObject* clean = body.get())
        for (auto* renderer : clean->GetComponents<engine::MeshRenderer>())
            renderer->SetEnabled(!dented);
}

}  // namespace garage
