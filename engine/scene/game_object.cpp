/*
 * Keeps an object's flags and components and tells the scene when activity, parentage or
 * components change; the scene then decides which hooks run. Active and destroy-queued states are
 * worked out by walking up the parents on each call, not cached.
 */
#include "engine/scene/game_object.h"

#include <stdexcept>

#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        // One inactive or template ancestor is enough to make this object inactive, whatever its
        // own flag says.
        if (!o.active_ || o.template_) return false;
    }
    return true;
}

bool GameObject::isDestroyQueued() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().destroyQueued_) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    scene_->RefreshActivation(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0..31");
    layer_ = layer;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    std::unique_ptr<Component> component = type.Create();
    Component& ref = *component;
    Attach(std::move(component), type);
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component& ref = *component;
    ref.owner_ = this;
    ref.type_ = &type;
    // Stored, with owner and type set, before Register, which may run Awake at once and so look up
    // this component or its siblings.
    components_.push_back(std::move(component));
    scene_->Register(ref);
}

void GameObject::OnHierarchyChanged() { scene_->RefreshActivation(*this); }

}  // namespace engine
