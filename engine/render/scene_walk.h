#pragma once
// Visiting the objects of a scene that are active in the hierarchy: roots in creation order,
// each parent before its children. Templates and switched-off subtrees are skipped whole. The
// visitor must not create or destroy objects. Main thread.

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

namespace detail {
template <class Visit>
void WalkActive(GameObject& object, Visit& visit) {
    if (!object.activeSelf() || object.isTemplate()) return;
    visit(object);
    for (Transform* child : object.transform().children()) WalkActive(child->gameObject(), visit);
}
}  // namespace detail

/// Calls `visit(GameObject&)` on each object active in the hierarchy.
template <class Visit>
void ForEachActiveObject(const Scene& scene, Visit&& visit) {
    for (GameObject* root : scene.roots()) detail::WalkActive(*root, visit);
}

}  // namespace engine
