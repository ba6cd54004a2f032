#include "game/data/car_info.h"

namespace garage {

void CarInfo::DisableWheels() {
    for (const auto& wheel : objWheels)
        if (engine::GameObject* o = wheel.get()) o->SetActive(false);
}

}  // namespace garage
