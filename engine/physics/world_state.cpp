#include "engine/physics/world_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/finite.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace engine::detail {
namespace {

// Colliders meeting use the average of their surface values (Bullet multiplies them, which
// makes anything on a frictionless floor frictionless and nothing bounce off a dull one).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const WorldState& state) : state_(state) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return state_.ShouldPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                                 static_cast<const btCollisionObject*>(b->m_clientObject));
    }

private:
    const WorldState& state_;
};

BodyConfig ReadConfig(const Rigidbody& rb) {
    BodyConfig c;
    c.mass = rb.mass;
    c.drag = rb.drag;
    c.angularDrag = rb.angularDrag;
    c.useGravity = rb.useGravity;
    c.kinematic = rb.isKinematic;
    c.freezePosition = {rb.freezePositionX, rb.freezePositionY, rb.freezePositionZ};
    c.freezeRotation = {rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ};
    c.layer = rb.gameObject().layer();
    return c;
}

std::string ConcaveMessage(const Collider& collider, const Rigidbody& body) {
    return "MeshCollider on '" + collider.gameObject().name() +
           "': a concave (non-convex) mesh cannot be part of the dynamic body of '" +
           body.gameObject().name() + "'; make the collider convex or the body kinematic";
}

bool IsConcaveSolid(const Collider& collider) {
    return !collider.isTrigger &&
           collider.DescribeShape().kind == ColliderShapeDesc::Kind::TriangleMesh;
}

// A part's frame in its body's (unscaled) frame, from the local placements between them
// alone: it does not change while the body moves, so it can be compared exactly each step.
btTransform FrameInBody(const Collider& collider, const Transform& body) {
    glm::vec3 position = collider.center;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const Transform* t = &collider.transform();
    for (; t && t != &body; t = t->parent()) {
        position = t->localPosition() + t->localRotation() * (t->localScale() * position);
        rotation = t->localRotation() * rotation;
    }
    return ToBt(body.lossyScale() * position, rotation);
}

btTransform Offset(const glm::vec3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

std::string LeftOut(const Component& c, const std::string& why) {
    return c.type().name() + " on '" + c.gameObject().name() + "': " + why +
           "; it is left out of the physics world until that is mended";
}

// The first value of a collider that Bullet cannot take, or empty. `frameInBody`: where a solid
// part of a body sits in it; static colliders and triggers are placed in the world instead.
std::string ValueProblem(const Collider& c, const ColliderShapeDesc& desc, const glm::vec3& scale,
                         const std::optional<btTransform>& frameInBody) {
    using Kind = ColliderShapeDesc::Kind;
    std::string why;
    if (!IsFinite(scale)) {
        why = "the scale " + Show(scale) + " is not finite";
    } else if (!IsFinite(c.center)) {
        why = "center " + Show(c.center) + " is not finite";
    } else if (desc.kind == Kind::Box && !IsFinite(desc.size)) {
        why = "size " + Show(desc.size) + " is not finite";
    } else if ((desc.kind == Kind::Sphere || desc.kind == Kind::Capsule) &&
               !IsFinite(desc.radius)) {
        why = "radius " + Show(desc.radius) + " is not finite";
    } else if (desc.kind == Kind::Capsule && !IsFinite(desc.height)) {
        why = "height " + Show(desc.height) + " is not finite";
    } else if (std::isnan(c.friction)) {
        why = "friction is not a number";
    } else if (std::isnan(c.bounciness)) {
        why = "bounciness is not a number";
    } else if (frameInBody) {
        if (!IsFinite(*frameInBody)) why = "its place within its body is not finite";
    } else if (const glm::vec3 p = c.transform().position(); !IsFinite(p)) {
        why = "the position " + Show(p) + " is not finite";
    } else if (const glm::quat r = c.transform().rotation(); !IsFinite(r)) {
        why = "the rotation " + Show(r) + " is not finite";
    }
    return why.empty() ? why : LeftOut(c, why);
}

std::string ValueProblem(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    std::string why;
    if (!IsFinite(rb.mass)) {
        why = "mass " + Show(rb.mass) + " is not finite";
    } else if (std::isnan(rb.drag)) {
        why = "drag is not a number";
    } else if (std::isnan(rb.angularDrag)) {
        why = "angularDrag is not a number";
    } else if (const glm::vec3 p = t.position(); !IsFinite(p)) {
        why = "the position " + Show(p) + " is not finite";
    } else if (const glm::quat r = t.rotation(); !IsFinite(r)) {
        why = "the rotation " + Show(r) + " is not finite";
    }
    return why.empty() ? why : LeftOut(rb, why);
}

bool HasFiniteBox(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    return IsFinite(lo) && IsFinite(hi);
}

// Documented as 0..1; Bullet takes anything and a bounciness above 1 gains energy.
btScalar Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

btTransform ColliderWorldFrame(const Collider& collider) {
    const Transform& t = collider.transform();
    const glm::quat rotation = t.rotation();
    const glm::vec3 position = t.position() + rotation * (t.lossyScale() * collider.center);
    return ToBt(position, rotation);
}

WorldState::WorldState() {
    layerMasks.fill(0xffffffffu);
    collisionConfig = std::make_unique<btDefaultCollisionConfiguration>();
    // Several contact points from the first touch on: a hull landing flat reports its corners.
    collisionConfig->setConvexConvexMultipointIterations();
    dispatcher = std::make_unique<btCollisionDispatcher>(collisionConfig.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    ghostCallback = std::make_unique<btGhostPairCallback>();
    broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback.get());
    pairFilter = std::make_unique<PairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            collisionConfig.get());
    world->setGravity(ToBt(gravity));
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

WorldState::~WorldState() {
    // Components unregister before the scene drops its systems; this is for anything left.
    for (auto& v : vehicles) UnbindVehicle(*v);
    vehicles.clear();
    for (auto& e : colliders)
        if (e->inWorld) world->removeCollisionObject(e->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
    triggerPairs.clear();
    colliders.clear();
    bodies.clear();
    world.reset();
    solver.reset();
    broadphase.reset();
    ghostCallback.reset();
    pairFilter.reset();
    dispatcher.reset();
    collisionConfig.reset();
}

// --- lookups ---------------------------------------------------------------------------------

ColliderEntry* WorldState::ColliderOf(const btCollisionObject* object) {
    if (!object || object->getUserIndex() != kColliderTag) return nullptr;
    return static_cast<ColliderEntry*>(object->getUserPointer());
}

BodyEntry* WorldState::BodyOf(const btCollisionObject* object) {
    if (!object || object->getUserIndex() != kBodyTag) return nullptr;
    return static_cast<BodyEntry*>(object->getUserPointer());
}

Side WorldState::SideOf(const btCollisionObject* object) {
    Side side;
    if (BodyEntry* b = BodyOf(object)) {
        side.body = b;
        side.handle = b->handle;
    } else if (ColliderEntry* e = ColliderOf(object); e && !e->trigger) {
        side.collider = e;
        side.handle = e->handle;
    }
    return side;
}

Collider* WorldState::ColliderAt(const btCollisionObject* object, int part, int index,
                                 const btVector3& point) {
    if (ColliderEntry* e = ColliderOf(object)) return e->collider;
    BodyEntry* b = BodyOf(object);
    if (!b || b->solids.empty()) return nullptr;
    const int n = static_cast<int>(b->solids.size());
    if (n == 1) return b->solids[0]->collider;
    // A compound names its child with part -1; a triangle mesh names part and triangle instead.
    if (part == -1 && index >= 0 && index < n)
        return b->solids[static_cast<std::size_t>(index)]->collider;
    if (part >= 0) {
        ColliderEntry* mesh = nullptr;
        int meshes = 0;
        for (ColliderEntry* s : b->solids)
            if (s->desc.kind == ColliderShapeDesc::Kind::TriangleMesh) mesh = s, ++meshes;
        if (meshes == 1) return mesh->collider;
    }
    // Otherwise the child whose box is nearest the point.
    Collider* best = nullptr;
    btScalar bestDistance = std::numeric_limits<btScalar>::max();
    for (int i = 0; i < n; ++i) {
        btVector3 lo, hi;
        b->solids[static_cast<std::size_t>(i)]->shape->getAabb(
            b->body->getWorldTransform() * b->partFrame(i), lo, hi);
        btVector3 nearest = point;
        nearest.setMax(lo);
        nearest.setMin(hi);
        const btScalar d = (nearest - point).length2();
        if (d < bestDistance)
            bestDistance = d, best = b->solids[static_cast<std::size_t>(i)]->collider;
    }
    return best;
}

BodyEntry* WorldState::FindBody(const Collider& collider) const {
    // Only registered bodies count: one that is enabled but not yet live is not in the world.
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->entry_)
                return rb->entry_;
    return nullptr;
}

bool WorldState::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    struct Info {
        bool known = false;
        int layer = 0;
        bool trigger = false;
        const BodyEntry* body = nullptr;
        bool dynamic = false;
        bool empty = false;
    };
    auto info = [](const btCollisionObject* o) {
        Info i;
        if (const ColliderEntry* e = ColliderOf(o)) {
            i = {true, e->layer, e->trigger, e->body, false, false};
        } else if (const BodyEntry* body = BodyOf(o)) {
            i = {true, body->config.layer, false, body, body->dynamic(), body->solids.empty()};
        }
        return i;
    };
    const Info x = info(a), y = info(b);
    if (!x.known || !y.known) return false;
    if (x.empty || y.empty) return false;
    if (!LayersMeet(x.layer, y.layer)) return false;
    if (x.body && x.body == y.body) return false;
    if (x.trigger || y.trigger) return x.body || y.body;
    return x.dynamic || y.dynamic;
}

// --- registration ----------------------------------------------------------------------------

void WorldState::CheckConcave(const Collider& collider, bool concaveMesh) const {
    if (!concaveMesh || collider.isTrigger) return;
    if (const BodyEntry* b = FindBody(collider); b && !b->rigidbody->isKinematic)
        throw std::invalid_argument(ConcaveMessage(collider, *b->rigidbody));
}

std::string WorldState::ErrorOf(const ColliderEntry& e) const {
    if (!e.problem.empty()) return e.problem;
    if (!e.shapeProblem.empty()) return e.shapeProblem;
    if (e.rejected && e.body) return ConcaveMessage(*e.collider, *e.body->rigidbody);
    return {};
}

void WorldState::AddCollider(PhysicsWorld& owner, Collider& collider) {
    CheckConcave(collider, IsConcaveSolid(collider));
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &collider;
    e->handle = collider.handle();
    collider.entry_ = e.get();
    collider.world_ = &owner;
    colliders.push_back(std::move(e));
}

void WorldState::RemoveCollider(Collider& collider) {
    ColliderEntry* e = collider.entry_;
    if (!e) return;
    if (e->inWorld) RemoveObject(*e->object);
    if (e->solidPartOfBody()) {
        // The compound still names this shape: keep the body out until it is rebuilt.
        TakeOutBody(*e->body);
        e->body->dirty = true;
        std::erase(e->body->solids, e);
    }
    std::erase_if(colliders, [e](const auto& p) { return p.get() == e; });
    collider.entry_ = nullptr;
    collider.world_ = nullptr;
    ForgetTouches(collider.handle());
    EndTriggerPairsOf(collider);
}

void WorldState::AddBody(PhysicsWorld& owner, Rigidbody& rb) {
    // rb is live already (OnEnable), so the colliders it would take in name it as theirs.
    if (!rb.isKinematic)
        for (const auto& e : colliders)
            if (e->collider->attachedRigidbody() == &rb && IsConcaveSolid(*e->collider))
                throw std::invalid_argument(ConcaveMessage(*e->collider, rb));
    auto b = std::make_unique<BodyEntry>();
    b->rigidbody = &rb;
    b->handle = rb.handle();
    rb.entry_ = b.get();
    rb.world_ = &owner;
    bodies.push_back(std::move(b));
}

void WorldState::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    if (b->body && b->dynamic()) {
        // Kept for when the body comes back.
        rb.pending_.velocity = ToGlm(b->body->getLinearVelocity());
        rb.pending_.angularVelocity = ToGlm(b->body->getAngularVelocity());
    }
    UnbindVehiclesOf(*b);  // they name the btRigidBody about to go
    TakeOutBody(*b);
    for (auto& e : colliders)
        if (e->body == b) {
            // Its parts become static (or join another body) at the next step.
            if (e->inWorld) {
                RemoveObject(*e->object);
                e->inWorld = false;
            }
            e->body = nullptr;
            e->built = false;
        }
    std::erase_if(bodies, [b](const auto& p) { return p.get() == b; });
    rb.entry_ = nullptr;
    rb.world_ = nullptr;
    ForgetTouches(rb.handle());
}

// --- taking up changes -----------------------------------------------------------------------

std::vector<std::string> WorldState::Sync(bool forStep) {
    for (auto& b : bodies) {
        std::string problem = ValueProblem(*b->rigidbody);
        if (problem != b->problem) {
            if (!problem.empty()) Warn(problem);
            b->problem = std::move(problem);
            b->dirty = true;
        } else if (b->problem.empty() && ReadConfig(*b->rigidbody) != b->config) {
            b->dirty = true;
        }
    }

    for (auto& up : colliders) {
        ColliderEntry& e = *up;
        const Collider& c = *e.collider;
        BodyEntry* want = FindBody(c);
        ColliderShapeDesc desc = c.DescribeShape();
        const glm::vec3 scale = c.transform().lossyScale();
        const bool trigger = c.isTrigger;
        // The solid parts of a body share one broad-phase entry, on the body's layer.
        const int layer =
            want && !trigger ? want->rigidbody->gameObject().layer() : c.gameObject().layer();
        const bool reject = !trigger && desc.kind == ColliderShapeDesc::Kind::TriangleMesh &&
                            want && !want->rigidbody->isKinematic;
        e.rejectionUntold = reject && (e.rejectionUntold || !e.rejected);
        std::optional<btTransform> frameInBody;
        if (want && !trigger) frameInBody = FrameInBody(c, want->rigidbody->transform());
        std::string problem = ValueProblem(c, desc, scale, frameInBody);

        // While a value is refused the others are not compared: a NaN never equals itself.
        const bool changed =
            !e.built || want != e.body || trigger != e.trigger || layer != e.layer ||
            reject != e.rejected || problem != e.problem ||
            (problem.empty() && (desc != e.desc || scale != e.scale || c.center != e.center ||
                                 c.friction != e.friction || c.bounciness != e.bounciness));
        if (changed) {
            if (!problem.empty() && problem != e.problem) Warn(problem);
            e.problem = std::move(problem);
            e.desc = std::move(desc);
            e.scale = scale;
            e.center = c.center;
            e.trigger = trigger;
            e.layer = layer;
            e.friction = c.friction;
            e.bounciness = c.bounciness;
            e.rejected = reject;
            RebuildCollider(e, want);
        } else if (e.solidPartOfBody() && !e.body->dirty && e.body->inWorld) {
            // A part may have moved within its body (its own object moved relative to the body's).
            if (!(*frameInBody == e.body->childFrames[static_cast<std::size_t>(e.childIndex)]))
                e.body->dirty = true;
        }
    }
    for (auto& b : bodies)
        if (b->dirty) RebuildBody(*b);
    for (auto& e : colliders)
        if (e->inWorld) PlaceCollider(*e);
    for (auto& b : bodies) PlaceBody(*b, forStep);
    SyncVehicles();

    std::vector<std::string> rejectedNow;
    if (forStep)
        for (auto& e : colliders)
            if (e->rejectionUntold) {
                e->rejectionUntold = false;
                rejectedNow.push_back(ConcaveMessage(*e->collider, *e->body->rigidbody));
            }
    return rejectedNow;
}

void WorldState::RebuildCollider(ColliderEntry& e, BodyEntry* body) {
    if (e.inWorld) {
        RemoveObject(*e.object);
        e.inWorld = false;
    }
    e.object.reset();
    if (e.body &&
        std::find(e.body->solids.begin(), e.body->solids.end(), &e) != e.body->solids.end()) {
        // Its old body's compound names the shape about to go.
        TakeOutBody(*e.body);
        e.body->dirty = true;
        std::erase(e.body->solids, &e);
    }
    e.shape.reset();
    e.body = body;
    e.childIndex = -1;
    e.placed = false;
    e.built = true;
    e.shapeProblem.clear();
    if (!e.rejected && e.problem.empty()) e.shape = BuildShape(e.desc, e.scale);
    if (e.shape && !HasFiniteBox(*e.shape)) {
        // Finite values whose product is not (a huge size at a huge scale).
        e.shapeProblem = LeftOut(*e.collider, "its shape is too large to be finite");
        Warn(e.shapeProblem);
        e.shape.reset();
    }
    if (!e.shape) return;

    if (!e.trigger && body) {
        body->dirty = true;
        return;
    }
    if (e.trigger) {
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
    e.object->setUserIndex(kColliderTag);
    e.object->setWorldTransform(ColliderWorldFrame(*e.collider));
    e.placed = true;
    e.placedPosition = e.collider->transform().position();
    e.placedRotation = e.collider->transform().rotation();
    AddObject(*e.object, e.layer);
    e.inWorld = true;
}

void WorldState::TakeOutBody(BodyEntry& b) {
    if (!b.inWorld) return;
    WakeNeighbours(*b.body);
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
}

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
    for (ColliderEntry* s : b.solids) b.childFrames.push_back(FrameInBody(*s->collider, t));

    // Centre of mass: the parts' box centres, weighted by box volume.
    btVector3 sum(0, 0, 0);
    btScalar weights = 0;
    b.minExtent = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        btVector3 lo, hi;
        b.solids[i]->shape->getAabb(b.childFrames[i], lo, hi);
        const btVector3 size = hi - lo;
        const btScalar w = std::max(size.x() * size.y() * size.z(), btScalar(1e-9));
        sum += w * (lo + hi) * 0.5f;
        weights += w;
        if (b.solids[i]->shape->isConvex()) {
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
    if (b.direct) com = b.childFrames[0].getOrigin();
    b.centerOfMass = ToGlm(com);

    auto compound = std::make_unique<btCompoundShape>();
    for (std::size_t i = 0; i < b.solids.size() && !b.direct; ++i) {
        btTransform child = b.childFrames[i];
        child.setOrigin(child.getOrigin() - com);
        compound->addChildShape(child, b.solids[i]->shape.get());
        b.solids[i]->childIndex = static_cast<int>(i);
    }
    btCollisionShape* shape = b.solids.empty() ? static_cast<btCollisionShape*>(b.emptyShape.get())
                              : b.direct       ? b.solids[0]->shape.get()
                                               : compound.get();
    if (b.direct) b.solids[0]->childIndex = 0;

    const bool kinematic = b.config.kinematic;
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
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.compound = std::move(compound);  // the old one is no longer named by anything

    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    if (kinematic) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0);
    }
    b.body->updateInertiaTensor();
    b.body->setDamping(std::clamp(b.config.drag, 0.0f, 1.0f),
                       std::clamp(b.config.angularDrag, 0.0f, 1.0f));
    auto factor = [](const std::array<bool, 3>& locked) {
        return btVector3(locked[0] ? 0.0f : 1.0f, locked[1] ? 0.0f : 1.0f, locked[2] ? 0.0f : 1.0f);
    };
    b.body->setLinearFactor(factor(b.config.freezePosition));
    b.body->setAngularFactor(factor(b.config.freezeRotation));
    int bodyFlags = b.body->getFlags();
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
        b.body->setCcdMotionThreshold(b.minExtent * 0.5f);
        b.body->setCcdSweptSphereRadius(b.minExtent * 0.4f);
    } else {
        b.body->setCcdMotionThreshold(0);
    }

    const btTransform bodyFrame = objectFrame * Offset(b.centerOfMass);
    b.body->setWorldTransform(bodyFrame);
    b.body->setInterpolationWorldTransform(bodyFrame);
    b.placed = true;
    b.placedPosition = t.position();
    b.placedRotation = t.rotation();

    Rigidbody::Pending& p = rb.pending_;
    if (fresh && !kinematic) {
        b.body->setLinearVelocity(ToBt(p.velocity));
        b.body->setAngularVelocity(ToBt(p.angularVelocity));
        b.body->applyCentralForce(ToBt(p.force));
        b.body->applyTorque(ToBt(p.torque));
        b.body->applyCentralImpulse(ToBt(p.impulse));
        b.body->applyTorqueImpulse(ToBt(p.torqueImpulse));
    }
    if (fresh) p = {};
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }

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
    WakeNeighbours(object);
    world->removeCollisionObject(&object);
}

void WorldState::WakeNeighbours(btCollisionObject& object) {
    // Bodies asleep on something that goes away or moves would otherwise hang in the air.
    const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& pair = pairs[i];
        const btBroadphaseProxy* other = pair.m_pProxy0 == proxy   ? pair.m_pProxy1
                                         : pair.m_pProxy1 == proxy ? pair.m_pProxy0
                                                                   : nullptr;
        if (other) static_cast<btCollisionObject*>(other->m_clientObject)->activate();
    }
}

void WorldState::PlaceCollider(ColliderEntry& e) {
    const Transform& t = e.collider->transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    if (e.placed && position == e.placedPosition && rotation == e.placedRotation) return;
    e.object->setWorldTransform(ColliderWorldFrame(*e.collider));
    world->updateSingleAabb(e.object.get());
    if (!e.trigger) WakeNeighbours(*e.object);
    e.placed = true;
    e.placedPosition = position;
    e.placedRotation = rotation;
}

void WorldState::PlaceBody(BodyEntry& b, bool forStep) {
    if (!b.inWorld) return;
    Rigidbody& rb = *b.rigidbody;
    Transform& t = rb.transform();
    auto frameOf = [&b](const glm::vec3& p, const glm::quat& r) {
        return ToBt(p, r) * Offset(b.centerOfMass);
    };
    auto teleport = [&](const glm::vec3& p, const glm::quat& r) {
        const btTransform frame = frameOf(p, r);
        b.body->setWorldTransform(frame);
        b.body->setInterpolationWorldTransform(frame);
        world->updateSingleAabb(b.body.get());
        b.body->activate(true);
        b.placed = true;
        b.placedPosition = p;
        b.placedRotation = r;
    };
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    if (!b.placed || position != b.placedPosition || rotation != b.placedRotation)
        teleport(position, rotation);

    if (!rb.movePosition_ && !rb.moveRotation_) return;
    const glm::vec3 p = rb.movePosition_.value_or(position);
    const glm::quat r = glm::normalize(rb.moveRotation_.value_or(rotation));
    if (b.config.kinematic) {
        if (!forStep) return;  // a query in between does not start the move
        // Only the current pose moves: Bullet takes the velocity from the interpolation pose.
        b.body->setWorldTransform(frameOf(p, r));
        b.hasTarget = true;
        b.targetPosition = p;
        b.targetRotation = r;
    } else {
        t.SetPositionAndRotation(p, r);
        teleport(t.position(), t.rotation());
    }
    rb.movePosition_.reset();
    rb.moveRotation_.reset();
}

void WorldState::WriteBack() {
    for (auto& up : bodies) {
        BodyEntry& b = *up;
        if (!b.inWorld) continue;
        Transform& t = b.rigidbody->transform();
        if (b.config.kinematic) {
            if (!b.hasTarget) continue;
            t.SetPositionAndRotation(b.targetPosition, b.targetRotation);
            b.hasTarget = false;
        } else {
            if (!b.body->isActive()) continue;
            const btTransform frame = b.body->getWorldTransform() * Offset(-b.centerOfMass);
            t.SetPositionAndRotation(ToGlm(frame.getOrigin()), ToGlm(frame.getRotation()));
        }
        // What the object reads back, so that the next step does not take it for a teleport.
        b.placedPosition = t.position();
        b.placedRotation = t.rotation();
    }
}

void WorldState::StopRunawayBodies(float dt) {
    // Finite forces and impulses can still overflow a light body's velocity; the solver would
    // hand the infinity to everything it touches.
    for (auto& up : bodies) {
        BodyEntry& b = *up;
        if (!b.inWorld || !b.dynamic()) continue;
        btRigidBody& body = *b.body;
        const btVector3 v = body.getLinearVelocity();
        const btVector3 w = body.getAngularVelocity();
        const btVector3 vNext = v + body.getTotalForce() * (body.getInvMass() * dt);
        const btVector3 wNext = w + body.getInvInertiaTensorWorld() * body.getTotalTorque() * dt;
        if (IsFinite(vNext) && IsFinite(wNext)) continue;
        Warn(b.rigidbody->type().name() + " on '" + b.rigidbody->gameObject().name() +
             "': a force or impulse too large for its mass made its velocity not finite; it "
             "was stopped instead");
        body.clearForces();
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
}

void WorldState::MarkAllForRebuild() {
    for (auto& e : colliders) e->built = false;
    for (auto& b : bodies) b->dirty = true;
}

void WorldState::SetLayersMeet(int a, int b, bool meet) {
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (meet) {
        layerMasks[ua] |= 1u << b;
        layerMasks[ub] |= 1u << a;
    } else {
        layerMasks[ua] &= ~(1u << b);
        layerMasks[ub] &= ~(1u << a);
    }
    // Pairs already found were let through by the old matrix.
    MarkAllForRebuild();
}

void WorldState::SetGravity(const glm::vec3& g) {
    gravity = g;
    world->setGravity(ToBt(g));
    for (auto& b : bodies)
        if (b->body && b->config.useGravity && !b->config.kinematic) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

}  // namespace engine::detail
