/*
 * Forwards a component's requests to its owner, scene and scheduler, keeping only its own flags.
 * GameObject::Attach sets owner_ and type_ after construction, so nothing here may be called from
 * a component's constructor. Delayed calls and routines are queued under the component itself,
 * which lets the scene drop them when it frees it.
 */
#include "engine/scene/component.h"

#include <stdexcept>
#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
const Time& Component::time() const { return owner_->scene().time(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is set first because the refresh reads it; OnEnable or OnDisable may run before
    // this returns.
    scene().RefreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    // A scene being torn down has called OnDisable on everything: nothing is active any more.
    return enabled_ && !isDestroyQueued() && !owner_->scene().destroying_ &&
           owner_->activeInHierarchy();
}

// The owner's answer covers its parents too, so queueing an ancestor counts here.
bool Component::isDestroyQueued() const { return destroyQueued_ || owner_->isDestroyQueued(); }

namespace {

// Looked up when asked for, so a bad name throws to the caller of Invoke, not frames later.
const MethodInfo& NoArgumentOperation(const Component& c, std::string_view operation) {
    const MethodInfo* method = c.type().FindMethod(operation);
    if (!method)
        throw std::invalid_argument(c.type().name() + " has no operation named '" +
                                    std::string(operation) + "'");
    if (method->arity != 0)
        throw std::invalid_argument(c.type().name() + "." + std::string(operation) +
                                    " takes arguments and cannot be invoked by name");
    return *method;
}

}  // namespace

void Component::Invoke(std::string_view operation, float delaySeconds) {
    const MethodInfo& method = NoArgumentOperation(*this, operation);
    if (released_) return;  // it would outlive the component
    Scene& s = scene();
    // Game time moves in fixed steps: asked at 1.00 with delay 0.05 and steps of 0.02, it falls
    // due at 1.05, first passed at 1.06.
    s.scheduler().AddDelayedCall(*this, method, s.time().time + delaySeconds, s.frameIndex());
}

void Component::CancelInvoke() { scene().scheduler().CancelDelayedCalls(*this, nullptr); }

void Component::CancelInvoke(std::string_view operation) {
    // An unknown name is ignored here, where Invoke throws.
    if (const MethodInfo* method = type().FindMethod(operation))
        scene().scheduler().CancelDelayedCalls(*this, method);
}

bool Component::IsInvoking(std::string_view operation) const {
    const MethodInfo* method = type().FindMethod(operation);
    return method && scene().scheduler().HasDelayedCall(*this, *method);
}

RoutineId Component::StartCoroutine(Routine routine) {
    if (released_) return 0;  // its frame would outlive the component; it is destroyed unrun
    Scene& s = scene();
    return s.scheduler().StartRoutine(*this, std::move(routine), s.time().time, s.frameIndex());
}

void Component::StopCoroutine(RoutineId id) { scene().scheduler().StopRoutine(id); }

void Component::StopAllCoroutines() { scene().scheduler().StopRoutines(*this); }

}  // namespace engine
