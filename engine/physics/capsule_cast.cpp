// The capsule sweep characters move by: Bullet's convex sweep with our layer and self filters.

#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/finite.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"

namespace engine {
namespace {

// Keeps the nearest hit that passes the filters, along with the part and triangle numbers Bullet
// gave for it, which CapsuleCast needs to find the collider behind the hit.
class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btVector3& from, const btVector3& to, const btVector3& motion,
                  const Collider* ignore, const Rigidbody* ignoreBody, std::uint32_t mask)
        : ClosestConvexResultCallback(from, to),
          motion_(motion),
          ignore_(ignore),
          ignoreBody_(ignoreBody),
          mask_(mask) {}

    // Stands in for Bullet's own group and mask test, so an object refused here never reaches
    // addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        int layer = 0;
        if (const detail::ColliderEntry* e = detail::WorldState::ColliderOf(object)) {
            if (e->trigger || e->collider == ignore_) return false;
            layer = e->layer;
        } else if (const detail::BodyEntry* b = detail::WorldState::BodyOf(object)) {
            // All solids of a body are one Bullet object, so the ignored collider's whole body is
            // left out, not just that collider.
            if (b->solids.empty() || (ignoreBody_ && b->rigidbody == ignoreBody_)) return false;
            layer = b->config.layer;
        } else {
            return false;
        }
        // Layer 3 against mask 8: 8 >> 3 is 1, so it is swept against; layer 2 gives 2, whose
        // lowest bit is 0.
        return (mask_ >> layer) & 1u;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        // A shape already touching that we move away from (or along) does not hold us back:
        // otherwise a character resting on the floor could never walk.
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // Moving down (0, -1, 0) onto a floor with normal (0, 1, 0) gives -1 and counts; walking
        // (1, 0, 0) gives 0 and is passed by. The closest fraction stays as it was, so a surface
        // farther on can still be hit.
        if (normal.dot(motion_) >= 0) return btScalar(1);
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
        index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int part = -1;
    int index = -1;

private:
    btVector3 motion_;
    const Collider* ignore_;
    const Rigidbody* ignoreBody_;
    std::uint32_t mask_;
};

}  // namespace

bool PhysicsWorld::CapsuleCast(const glm::vec3& from, const glm::vec3& to, float radius,
                               float height, RaycastHit& hit, const Collider* ignore,
                               std::uint32_t layerMask) {
    // Written as !(radius > 0) so that a NaN radius is refused too.
    if (!detail::IsFinite(from) || !detail::IsFinite(to) || !(radius > 0.0f) ||
        !std::isfinite(radius) || !std::isfinite(height))
        return false;
    detail::WorldState& s = *state_;
    s.Sync(false);
    // Bullet takes the straight part only: height 2 with radius 0.5 gives 1, and a height below
    // the diameter gives 0, a plain sphere.
    const float cylinder = std::max(0.0f, height - 2.0f * radius);
    btCapsuleShape shape(radius, cylinder);
    const btTransform start(btQuaternion::getIdentity(), detail::ToBt(from));
    const btTransform end(btQuaternion::getIdentity(), detail::ToBt(to));
    const btVector3 motion = end.getOrigin() - start.getOrigin();
    // Compares the squared length; without a direction the test against the normal would reject
    // every hit anyway.
    if (motion.length2() <= SIMD_EPSILON) return false;
    SweepCallback sweep(start.getOrigin(), end.getOrigin(), motion, ignore,
                        ignore ? ignore->attachedRigidbody() : nullptr, layerMask);
    s.world->convexSweepTest(&shape, start, end, sweep, 0.0f);
    if (!sweep.hasHit()) return false;
    Collider* collider = detail::WorldState::ColliderAt(sweep.m_hitCollisionObject, sweep.part,
                                                        sweep.index, sweep.m_hitPointWorld);
    if (!collider) return false;
    hit.point = detail::ToGlm(sweep.m_hitPointWorld);
    hit.normal = glm::normalize(detail::ToGlm(sweep.m_hitNormalWorld));
    // How far the capsule's centre travels before touching, not the distance to the hit point:
    // fraction 0.25 of a 4 unit move is 1.
    hit.distance = sweep.m_closestHitFraction * motion.length();
    hit.collider = collider;
    hit.rigidbody = collider->attachedRigidbody();
    // Stays -1 even for a hit on a mesh; the sweep's index only served to find the collider.
    hit.triangleIndex = -1;
    return true;
}

}  // namespace engine
