#pragma once
// A group of objects switched on and off together (one variant of a skirt or a side air intake).

#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/game_object.h"

namespace garage {

struct BinedObjects {
    std::vector<engine::Ref<engine::GameObject>> objects;

    /// Sets every object's active flag, in list order; objects that are gone are skipped.
    void SetEnable(bool value) const;

    void VisitRefs(const engine::RefVisitor& visit) {
        for (auto& object : objects) visit(object);
    }

    static void Reflect(auto& r) { r.Field("objects", &BinedObjects::objects); }
};

}  // namespace garage
