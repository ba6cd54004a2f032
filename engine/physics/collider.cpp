/*
 * Answers a collider's queries from the entry the physics world holds for it, and joins or leaves
 * that world as the component is enabled or disabled. The queries sync the world first, so they
 * see fields changed since the last step; without an entry they return empty values.
 */
#include "engine/physics/collider.h"

#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object; a disabled Rigidbody is passed over and the climb goes
    // on.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get());
                rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    if (!entry_) return {};
    world_->state_->Sync(false);
    const detail::ColliderEntry& e = *entry_;
    if (!e.shape) return {};
    btTransform pose;
    if (e.object) {
        // A collider with its own Bullet object has its world pose there; a compound's part needs
        // the body's pose times its frame.
        pose = e.object->getWorldTransform();
    } else if (e.body && e.body->inWorld && e.childIndex >= 0) {
        pose = e.body->body->getWorldTransform() * e.body->partFrame(e.childIndex);
    } else {
        return {};
    }
    btVector3 lo, hi;
    e.shape->getAabb(pose, lo, hi);
    return Bounds::FromMinMax(detail::ToGlm(lo), detail::ToGlm(hi));
}

std::string Collider::error() const {
    if (!entry_) return {};
    world_->state_->Sync(false);
    return world_->state_->ErrorOf(*entry_);
}

void Collider::SetAside(bool aside) {
    if (aside_ == aside) return;
    aside_ = aside;
    if (entry_) world_->state_->SetAside(*entry_, aside);
}

void Collider::OnEnable() { PhysicsWorld::Of(scene()).AddCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine
