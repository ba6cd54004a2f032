#pragma once
// A scene object: name, active flag, layer, transform and components. Created and destroyed
// only through its Scene, which owns it; hold a Ref<GameObject> to keep a reference across
// frames.

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// The object's own flag.
    bool activeSelf() const { return active_; }
    /// Its own flag and all its parents'; template trees are never active in the hierarchy.
    bool activeInHierarchy() const;
    /// Switching off calls OnDisable on the live components of the whole subtree (and
    /// OnEnable, plus Awake the first time, when switching on).
    void SetActive(bool active);

    /// Physics layer, 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    /// True for the root of a template tree (see Scene::CreateTemplate).
    bool isTemplate() const { return template_; }

    /// True once Destroy has been asked for this object or one of its parents.
    bool isDestroyQueued() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    /// Adds a component constructed from `args`. It gets Awake (and OnEnable) at once when the
    /// object is active in the hierarchy, and Start before its first Update or FixedUpdate.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), TypeOf<T>());
        return ref;
    }
    /// Adds a component by its registered type; used by the scene loader and cloning.
    Component& AddComponent(const TypeInfo& type);

    /// The first component of type T (or derived from it) on this object, or nullptr. A component
    /// queued with Destroy(component) is no longer found; the components of an object queued
    /// as a whole still are until it is freed, so that teardown hooks can reach their siblings.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) found.push_back(t);
        return found;
    }
    /// GetComponent on this object, then on each parent in turn.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* found = t->gameObject().GetComponent<T>()) return found;
        return nullptr;
    }
    /// GetComponent on this object, then depth-first through its children.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* found = GetComponent<T>()) return found;
        // An explicit stack, not recursion: a chain may be very deep.
        std::vector<const Transform*> stack(transform_.children().rbegin(),
                                            transform_.children().rend());
        while (!stack.empty()) {
            const GameObject& object = stack.back()->gameObject();
            stack.pop_back();
            if (T* found = object.GetComponent<T>()) return found;
            const auto& children = object.transform_.children();
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
        return nullptr;
    }

    std::span<const std::unique_ptr<Component>> components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component, const TypeInfo& type);
    void OnHierarchyChanged();

    Scene* scene_;
    std::string name_;
    bool active_ = true;
    bool template_ = false;
    bool destroyQueued_ = false;
    int layer_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Switches the object a reference names on or off; a reference to nothing (never set, or its
/// object destroyed) is left as it is.
inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace engine
