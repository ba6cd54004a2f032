/*
 * Applies one active flag to a whole group of scene objects.
 */
#include "game/data/bined_objects.h"

namespace garage {

void BinedObjects::SetEnable(bool value) const {
    for (const auto& object : objects)
        if (engine::GameObject* o = object.get()) o->SetActive(value);
}

}  // namespace garage
