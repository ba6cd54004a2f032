/*
 * Answers questions about the scene by walking its transform hierarchy and reading component data,
 * changing nothing itself. The two tree walks use an explicit stack instead of recursion, so a
 * deep hierarchy costs heap memory and not call stack.
 */
#include "game/autoplay/scene_roles.h"

#include <variant>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/reflect/value.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_event.h"
#include "engine/scene/transform.h"

namespace garage::autoplay {
namespace {

// Below this height, m, a flat mesh is a mark on the floor (the paint walk's footprints).
constexpr float kFloorMarkHeight = 0.05f;

}  // namespace

// An object is handed to `fn` before its children are pushed, which puts parents first; siblings
// come out last to first. The children are read after `fn` returns, so `fn` must leave the object
// it was given alive.
void ForEachObject(engine::Scene& scene, const std::function<void(engine::GameObject&)>& fn) {
    std::vector<engine::Transform*> stack;
    for (engine::GameObject* root : scene.roots()) stack.push_back(&root->transform());
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        fn(t->gameObject());
        for (engine::Transform* child : t->children()) stack.push_back(child);
    }
}

engine::GameObject* Registered(engine::Component* component, std::string_view field) {
    if (!component) return nullptr;
    const engine::FieldInfo* info = component->type().FindField(field);
    if (!info || !info->get) return nullptr;
    // The registry hands back a variant; a field holding something other than a reference, or an
    // empty reference, leaves `target` null, and both casts below then yield null.
    const engine::Value value = info->get(*component);
    const auto* ref = std::get_if<engine::RefBase>(&value);
    engine::Object* target = ref ? ref->object() : nullptr;
    if (auto* object = dynamic_cast<engine::GameObject*>(target)) return object;
    auto* part = dynamic_cast<engine::Component*>(target);
    return part ? &part->gameObject() : nullptr;
}

engine::UiButton* ButtonCalling(const engine::Component* panel, std::string_view operation,
                                std::optional<int> argument) {
    if (!panel) return nullptr;
    // The search starts from the children, so a button on the panel's own object is not found.
    std::vector<engine::Transform*> stack(panel->gameObject().transform().children().begin(),
                                          panel->gameObject().transform().children().end());
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (auto* button = t->gameObject().GetComponent<engine::UiButton>())
            for (const engine::BoundCall& call : button->onClick.boundCalls()) {
                if (call.target.get() != panel || !call.method || call.method->name != operation)
                    continue;
                // Only a bound int can match: with `argument` 2, a call bound to int 2 fits, one
                // bound to another type or to nothing does not.
                const int* first =
                    call.arguments.empty() ? nullptr : std::get_if<int>(&call.arguments.front());
                if (!argument || (first && *first == *argument)) return button;
            }
        for (engine::Transform* child : t->children()) stack.push_back(child);
    }
    return nullptr;
}

// Looks at direct children only, active or not: a mesh at height 0.02 counts, one at 0.05 does
// not.
bool ShowsFloorMark(const engine::GameObject& object) {
    for (engine::Transform* child : object.transform().children())
        if (child->gameObject().GetComponent<engine::MeshRenderer>() &&
            child->position().y < kFloorMarkHeight)
            return true;
    return false;
}

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

}  // namespace garage::autoplay
