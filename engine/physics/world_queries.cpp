// Ray casts and overlap tests against the world as it stands after taking up every change.

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/finite.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

namespace engine::detail {
namespace {

// Bullet's ray test needs an end point; past this nothing in a level is reachable anyway.
constexpr float kMaxRayLength = 1.0e5f;

bool Accepts(const btCollisionObject* object, std::uint32_t layerMask, bool triggers) {
    int layer = 0;
    if (const ColliderEntry* e = WorldState::ColliderOf(object)) {
        if (e->trigger && !triggers) return false;
        layer = e->layer;
    } else if (const BodyEntry* b = WorldState::BodyOf(object)) {
        if (b->solids.empty()) return false;
        layer = b->config.layer;
    } else {
        return false;
    }
    return (layerMask >> layer) & 1u;
}

class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers,
                const Collider* ignore, const Rigidbody* ignoreBody)
        : ClosestRayResultCallback(from, to),
          mask_(mask),
          triggers_(triggers),
          ignore_(ignore),
          ignoreBody_(ignoreBody) {}

    // The ignored body is turned away here, in the broad phase, so that Bullet never runs its
    // shape test (for a convex hull an iterative one, the dearest part of a ray).
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (ignore_) {
            if (const ColliderEntry* e = WorldState::ColliderOf(object)) {
                if (e->collider == ignore_ ||
                    (ignoreBody_ && e->body && e->body->rigidbody == ignoreBody_))
                    return false;  // a trigger of the ignored body is one of its colliders too
            } else if (const BodyEntry* b = WorldState::BodyOf(object)) {
                if (ignoreBody_ && b->rigidbody == ignoreBody_) return false;
            }
        }
        return Accepts(object, mask_, triggers_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // Bullet offers only hits nearer than the best so far, so this one becomes the best.
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int part = -1;
    int index = -1;

private:
    std::uint32_t mask_;
    bool triggers_;
    const Collider* ignore_;
    const Rigidbody* ignoreBody_;
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& probe, std::uint32_t mask, bool triggers)
        : probe_(probe), mask_(mask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask_,
                       triggers_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* w = a->getCollisionObject() == &probe_ ? b : a;
        // Climb to the wrapper just below the object's own: for a compound that is its child.
        while (w->m_parent && w->m_parent->m_parent) w = w->m_parent;
        const btCollisionObject* object = w->getCollisionObject();
        const btVector3 point = w == b ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        Collider* c = WorldState::ColliderAt(object, w->m_parent ? -1 : 0,
                                             w->m_parent ? w->m_index : -1, point);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }

    std::vector<Collider*> found;

private:
    const btCollisionObject& probe_;
    std::uint32_t mask_;
    bool triggers_;
};

}  // namespace

bool WorldState::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         std::uint32_t layerMask, bool triggers, const Collider* ignore,
                         RaycastHit& hit) {
    // Scaled by its largest component first: squaring 1e20 overflows and 1e-23 underflows, and
    // either would lose a direction that is there.
    if (!IsFinite(origin) || !IsFinite(direction) || !(maxDistance > 0.0f)) return false;
    const float largest =
        std::max({std::abs(direction.x), std::abs(direction.y), std::abs(direction.z)});
    if (!(largest > 0.0f)) return false;
    Sync(false);
    const float reach = std::min(maxDistance, kMaxRayLength);
    const glm::vec3 unit = glm::normalize(direction / largest);
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    RayCallback ray(from, to, layerMask, triggers, ignore,
                    ignore ? ignore->attachedRigidbody() : nullptr);
    world->rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    Collider* collider =
        ColliderAt(ray.m_collisionObject, ray.part, ray.index, ray.m_hitPointWorld);
    if (!collider) return false;
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    hit.distance = ray.m_closestHitFraction * reach;
    hit.collider = collider;
    hit.rigidbody = collider->attachedRigidbody();
    const bool onMesh =
        collider->entry_ && collider->entry_->desc.kind == ColliderShapeDesc::Kind::TriangleMesh;
    hit.triangleIndex = onMesh && ray.part >= 0 ? ray.index : -1;
    return true;
}

std::vector<Collider*> WorldState::Overlap(btConvexShape& shape, const btTransform& pose,
                                           std::uint32_t layerMask, bool triggers) {
    Sync(false);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback overlap(probe, layerMask, triggers);
    world->contactTest(&probe, overlap);
    return std::move(overlap.found);
}

}  // namespace engine::detail
