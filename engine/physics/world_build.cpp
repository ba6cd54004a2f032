// Building what Bullet simulates from the registered colliders and bodies: their shapes, the
// compound bodies, adding and taking them out of the world.
#include <algorithm>
#include <string>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/finite.h"
#include "engine/physics/world_state.h"
#include "engine/physics/world_values.h"

namespace engine::detail {
namespace {

// Measured at the identity, so that only the shape's own size decides and not where it stands.
bool HasFiniteBox(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    return IsFinite(lo) && IsFinite(hi);
}

}  // namespace

// Detaches the entry from all that names its old shape, then builds the new one. A solid on a body
// ends as a part for RebuildBody to collect; a trigger, or a solid with no body, gets a collision
// object of its own.
void WorldState::RebuildCollider(ColliderEntry& e, BodyEntry* body) {
    if (e.inWorld) {
        RemoveObject(*e.object);
        e.inWorld = false;
    }
    // The object points at the shape, so it goes before the shape does.
    e.object.reset();
    if (e.body &&
        std::find(e.body->solids.begin(), e.body->solids.end(), &e) != e.body->solids.end()) {
        // Its old body's compound names the shape about to go.
        TakeOutBody(*e.body);
        // The old body stays out of the world until RebuildBody makes a compound without this
        // part.
        e.body->dirty = true;
        std::erase(e.body->solids, &e);
    }
    e.shape.reset();
    e.body = body;
    e.childIndex = -1;
    e.placed = false;
    e.built = true;
    e.shapeProblem.clear();
    if (!e.rejected && !e.aside && e.problem.empty()) e.shape = BuildShape(e.desc, e.scale);
    if (e.shape && !HasFiniteBox(*e.shape)) {
        // Finite values whose product is not (a huge size at a huge scale).
        e.shapeProblem = LeftOut(*e.collider, "its shape is too large to be finite");
        Warn(e.shapeProblem);
        e.shape.reset();
    }
    // With no shape the entry has no object either, and RebuildBody passes over it.
    if (!e.shape) return;

    if (!e.trigger && body) {
        body->dirty = true;
        return;
    }
    if (e.trigger) {
        // A ghost keeps its own list of overlapping pairs, which CollectTriggers walks after each
        // step.
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionFlags(ghost->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        e.object = std::move(ghost);
    } else {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionFlags(e.object->getCollisionFlags() |
                                    btCollisionObject::CF_STATIC_OBJECT);
        e.object->setFriction(Unit(e.friction));
        e.object->setRestitution(Unit(e.bounciness));
        // Like a static rigid body: what rests on it may fall asleep.
        e.object->setActivationState(ISLAND_SLEEPING);
    }
    e.object->setCollisionShape(e.shape.get());
    e.object->setUserPointer(&e);
    // The user pointer is untyped; this tag tells a collider entry from a body entry, which
    // carries kBodyTag.
    e.object->setUserIndex(kColliderTag);
    e.object->setWorldTransform(ColliderWorldFrame(*e.collider));
    e.placed = true;
    e.placedPosition = e.collider->transform().position();
    e.placedRotation = e.collider->transform().rotation();
    AddObject(*e.object, e.layer);
    e.inWorld = true;
}

// Does nothing when the body is already out. The btRigidBody itself is kept, so that a rebuild can
// reuse it with its velocities.
void WorldState::TakeOutBody(BodyEntry& b) {
    if (!b.inWorld) return;
    WakeNeighbours(*b.body);
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Collects the body's solid parts, derives mass centre, shape and inertia from them, sets up the
// Bullet body and adds it back. It is taken out first because Bullet sorts a body by its flags,
// layer and mass when it is added.
void WorldState::RebuildBody(BodyEntry& b) {
    TakeOutBody(b);
    ++b.builds;
    if (!b.emptyShape) b.emptyShape = std::make_unique<btEmptyShape>();
    if (!b.problem.empty()) {
        // Kept out until its values are finite; nothing is left naming its parts' shapes.
        if (b.body) b.body->setCollisionShape(b.emptyShape.get());
        b.compound.reset();
        b.solids.clear();
        b.dirty = false;
        return;
    }
    Rigidbody& rb = *b.rigidbody;
    const Transform& t = rb.transform();
    b.config = ReadConfig(rb);

    b.solids.clear();
    for (auto& e : colliders)
        if (e->body == &b && !e->trigger && e->shape) b.solids.push_back(e.get());

    const btTransform objectFrame = ToBt(t.position(), t.rotation());
    b.childFrames.clear();
    // childFrames runs parallel to solids: the same index means the same part.
    for (ColliderEntry* s : b.solids) b.childFrames.push_back(FrameInBody(*s->collider, t));

    // Centre of mass: the parts' box centres, weighted by box volume.
    btVector3 sum(0, 0, 0);
    btScalar weights = 0;
    b.minExtent = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        btVector3 lo, hi;
        b.solids[i]->shape->getAabb(b.childFrames[i], lo, hi);
        const btVector3 size = hi - lo;
        // A box of volume 2 centred at x = 0 and one of volume 1 at x = 3 give a centre at x = 1.
        // The floor keeps flat parts from weighing nothing, which could make the later division
        // one by zero.
        const btScalar w = std::max(size.x() * size.y() * size.z(), btScalar(1e-9));
        sum += w * (lo + hi) * 0.5f;
        weights += w;
        if (b.solids[i]->shape->isConvex()) {
            // Thickness is measured unturned, since a turned part's box would look thicker than
            // the part is. With no convex part minExtent stays infinite, which turns continuous
            // collision off below.
            b.solids[i]->shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 own = hi - lo;
            b.minExtent = std::min({b.minExtent, own.x(), own.y(), own.z()});
        }
    }
    btVector3 com = b.solids.empty() ? btVector3(0, 0, 0) : sum / weights;
    // A single part centred on the body and not turned within it is the body's shape itself:
    // Bullet's continuous collision works only for a convex body shape, never a compound.
    b.direct = b.solids.size() == 1 && b.childFrames[0].getBasis() == btMatrix3x3::getIdentity() &&
               (b.childFrames[0].getOrigin() - com).length2() < 1e-10f;
    // The test allows the two points to differ by up to 0.00001 units; taking the part's own
    // origin removes that remainder. A box offset by (0, 1, 0) still counts as direct, with the
    // mass centre moved there.
    if (b.direct) com = b.childFrames[0].getOrigin();
    b.centerOfMass = ToGlm(com);

    auto compound = std::make_unique<btCompoundShape>();
    for (std::size_t i = 0; i < b.solids.size() && !b.direct; ++i) {
        btTransform child = b.childFrames[i];
        // Bullet takes a body's origin as its centre of mass, so parts are shifted back by it:
        // with the centre at x = 1, a part at x = 3 sits at x = 2 in the compound.
        child.setOrigin(child.getOrigin() - com);
        compound->addChildShape(child, b.solids[i]->shape.get());
        b.solids[i]->childIndex = static_cast<int>(i);
    }
    btCollisionShape* shape = b.solids.empty() ? static_cast<btCollisionShape*>(b.emptyShape.get())
                              : b.direct       ? b.solids[0]->shape.get()
                                               : compound.get();
    if (b.direct) b.solids[0]->childIndex = 0;

    const bool kinematic = b.config.kinematic;
    // Mass 0 means immovable to Bullet, so a dynamic body given 0 gets 0.0001 instead.
    const btScalar mass = kinematic ? 0.0f : std::max(b.config.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (!b.solids.empty())
            shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass * 0.1f);
    }
    const bool fresh = !b.body;
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodyTag);
    } else {
        // Changing the existing body instead of replacing it keeps its velocities.
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.compound = std::move(compound);  // the old one is no longer named by anything

    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // A body without solid parts must not push or be pushed by anything.
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    if (kinematic) {
        // A sleeping kinematic body would stop following its object. The state is forced in both
        // branches because plain setActivationState cannot leave DISABLE_DEACTIVATION, which a
        // body turned dynamic again has to do.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0);
    }
    b.body->updateInertiaTensor();
    b.body->setDamping(std::clamp(b.config.drag, 0.0f, 1.0f),
                       std::clamp(b.config.angularDrag, 0.0f, 1.0f));
    auto factor = [](const std::array<bool, 3>& locked) {
        // A factor of 0 cancels motion on that axis: locking only y gives (1, 0, 1).
        return btVector3(locked[0] ? 0.0f : 1.0f, locked[1] ? 0.0f : 1.0f, locked[2] ? 0.0f : 1.0f);
    };
    b.body->setLinearFactor(factor(b.config.freezePosition));
    b.body->setAngularFactor(factor(b.config.freezeRotation));
    int bodyFlags = b.body->getFlags();
    // Without this flag, adding the body to the world would overwrite its zero gravity with the
    // world's.
    if (b.config.useGravity)
        bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
    else
        bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    b.body->setFlags(bodyFlags);
    b.body->setGravity(b.config.useGravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    if (!b.solids.empty()) {
        b.body->setFriction(Unit(b.solids.front()->friction));
        b.body->setRestitution(Unit(b.solids.front()->bounciness));
    }
    // Continuous collision against solids, so a fast small body does not pass through a wall.
    if (!kinematic && std::isfinite(b.minExtent) && b.minExtent > 0) {
        // For a thickness of 0.2 the sweep starts once a step moves the body more than 0.1, with a
        // sphere of radius 0.08 that fits inside the shape.
        b.body->setCcdMotionThreshold(b.minExtent * 0.5f);
        b.body->setCcdSweptSphereRadius(b.minExtent * 0.4f);
    } else {
        // A threshold of 0 switches Bullet's continuous collision off.
        b.body->setCcdMotionThreshold(0);
    }

    // Adds back the centre of mass taken out of the parts, so that they land where their colliders
    // are.
    const btTransform bodyFrame = objectFrame * Offset(b.centerOfMass);
    b.body->setWorldTransform(bodyFrame);
    // Step reads a kinematic body's starting pose from here; a stale one would turn the rebuild
    // into a false velocity.
    b.body->setInterpolationWorldTransform(bodyFrame);
    b.placed = true;
    b.placedPosition = t.position();
    b.placedRotation = t.rotation();

    Rigidbody::Pending& p = rb.pending_;
    // What was asked of the Rigidbody before it had a Bullet body is applied once, after mass,
    // inertia and axis factors are set, because impulses are scaled by them.
    if (fresh && !kinematic) {
        b.body->setLinearVelocity(ToBt(p.velocity));
        b.body->setAngularVelocity(ToBt(p.angularVelocity));
        b.body->applyCentralForce(ToBt(p.force));
        b.body->applyTorque(ToBt(p.torque));
        b.body->applyCentralImpulse(ToBt(p.impulse));
        b.body->applyTorqueImpulse(ToBt(p.torqueImpulse));
    }
    // Cleared for kinematic bodies too, so that nothing old is applied later.
    if (fresh) p = {};
    if (kinematic) {
        // A reused body that has just become kinematic would otherwise keep its old velocity.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }

    // The layer becomes a group bit, layer 3 giving 8, so it has to lie within 0..31.
    world->addRigidBody(b.body.get(), 1 << b.config.layer,
                        static_cast<int>(layerMasks[static_cast<std::size_t>(b.config.layer)]));
    b.inWorld = true;
    b.dirty = false;
}

void WorldState::AddObject(btCollisionObject& object, int layer) {
    // The pair filter decides pairs; group and mask carry the layers to Bullet's own sweeps
    // (continuous collision), which test only those.
    world->addCollisionObject(&object, 1 << layer,
                              static_cast<int>(layerMasks[static_cast<std::size_t>(layer)]));
}

void WorldState::RemoveObject(btCollisionObject& object) {
    // Has to come before the removal, which drops the pairs the neighbours are found by.
    WakeNeighbours(object);
    world->removeCollisionObject(&object);
}

void WorldState::WakeNeighbours(btCollisionObject& object) {
    // Bodies asleep on something that goes away or moves would otherwise hang in the air.
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // An object without a proxy is not in the broad phase, so it has no pairs to wake.
    if (!proxy) return;
    btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        // The object may be on either side of a pair; pairs without it give null and are skipped.
        const btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                                         : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                                   : nullptr;
        // Pairs are made from boxes, so bodies merely close by wake too. Static and kinematic
        // objects are left as they are by activate().
        if (other) static_cast<btCollisionObject*>(other->m_clientObject)->activate();
    }
}

}  // namespace engine::detail
