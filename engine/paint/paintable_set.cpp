/*
 * Holds bare pointers it does not own, so a texture has to take itself out before it is freed.
 */
#include "engine/paint/paintable_set.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

PaintableSet& PaintableSet::Of(Scene& scene) {
    if (auto* set = scene.GetSystem<PaintableSet>()) return *set;
    return scene.AddSystem<PaintableSet>();
}

PaintableSet* PaintableSet::Find(const Scene& scene) { return scene.GetSystem<PaintableSet>(); }

// The linear search keeps a second Add from listing a texture twice.
void PaintableSet::Add(PaintableTexture& paint) {
    if (std::find(members_.begin(), members_.end(), &paint) == members_.end())
        members_.push_back(&paint);
}

void PaintableSet::Remove(const PaintableTexture& paint) { std::erase(members_, &paint); }

}  // namespace engine
