#pragma once
// Base of every behaviour. A component lives on one GameObject, which owns it. Override only
// the hooks you need; the scene calls them on the main thread:
//
//   Awake        once, when the component first exists on an object active in the hierarchy
//   OnEnable     each time it becomes active and enabled (after Awake the first time)
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every physics step, before the physics world steps
//   Update       every frame
//   LateUpdate   every frame, after delayed calls and routines
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, when the scene frees it at the end of the frame (only if it woke)
//   OnTriggerEnter / OnTriggerExit / OnCollisionEnter   after a physics step, world unlocked
//
// Disabled components and components on inactive objects get none of the per-step hooks.
// Destroying from inside a hook is safe: destruction is queued to the end of the frame.
// A component added to an object queued for destruction (or while the scene is torn down)
// never wakes: it gets no hook at all, OnDestroy included, and is freed with its object.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/schedule/routine.h"

namespace engine {

class Collider;
struct Collision;
class GameObject;
class Scene;
class Transform;
class TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const Time& time() const;
    /// The registered type (name, fields, operations) of this component's class.
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not queued for destruction.
    bool isActiveAndEnabled() const;
    bool isDestroyQueued() const;

    // Hooks, called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    /// Calls the registered operation `operation` (no arguments) of this component after
    /// `delaySeconds` of game time, in a later frame. It reaches only this component and is
    /// dropped if the component is destroyed first (one asked for from a teardown hook is
    /// dropped with it); it still runs while the component is disabled or its object inactive.
    /// Throws std::invalid_argument when the class has no such operation or it takes arguments.
    void Invoke(std::string_view operation, float delaySeconds);
    /// Drops every pending delayed call of this component, or only those of one operation.
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;

    /// Runs `routine` at once up to its first pause; it then resumes in later frames. It ends
    /// (its frame destroyed, locals' destructors run) when it returns, is stopped, its component
    /// is destroyed, or its object is inactive in the hierarchy when it would resume. One started
    /// from a teardown hook (OnDisable or OnDestroy on the way out, this component's or another's)
    /// runs its first portion and ends with the component, before it is freed. Once those hooks
    /// are over (a routine's guard running as it is cut off, say) nothing starts: returns 0.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable has run without a matching OnDisable
    bool destroyQueued_ = false;
    bool tornDown_ = false;  // its teardown hooks have been called (or skipped, if it never woke)
    bool released_ = false;  // about to be freed: takes no new routines or delayed calls
};

}  // namespace engine
