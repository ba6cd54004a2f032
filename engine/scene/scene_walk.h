#pragma once
// Visiting the objects of a scene that are active in the hierarchy: roots in creation order,
// each parent before its children. Templates and switched-off subtrees are skipped whole. The
// visitor must not create or destroy objects. Main thread.

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

/// Calls `visit(GameObject&)` on each object active in the hierarchy.
template <class Visit>
void ForEachActiveObject(const Scene& scene, Visit&& visit) {
    // An explicit stack, not recursion: a chain may be very deep.
    const std::vector<GameObject*> roots = scene.roots();
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject& object = *stack.back();
        stack.pop_back();
        if (!object.activeSelf() || object.isTemplate()) continue;
        visit(object);
        const auto& children = object.transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

}  // namespace engine
