/*
 * Mirrors the scene's colliders and rigidbodies in a Bullet world. Registering a component only
 * makes an entry and sets readAll_; Sync later compares the entries with their components,
 * rebuilds what differs and then places everything. Bodies are read before colliders, because a
 * changed body forces its colliders to be read again, and bodies are rebuilt after colliders,
 * because they are made of collider parts. WriteBack carries simulated poses the other way, from
 * Bullet to the transforms, and records them so that the next Sync does not take them for outside
 * moves. ShouldPair and RoomForPair are asked by the broad phase through PairFilter, and
 * ColliderAt turns a Bullet hit back into a Collider.
 */
#include "engine/physics/world_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/finite.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_values.h"
#include "engine/scene/game_object.h"

namespace engine::detail {
namespace {

// Colliders meeting use the average of their surface values (Bullet multiplies them, which
// makes anything on a frictionless floor frictionless and nothing bounce off a dull one).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Friction 0 against 0.6 gives 0.3, where a product would give 0.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const WorldState& state) : state_(state) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // The order matters: RoomForPair may warn and set its flag, so it is asked only about a
        // pair that ShouldPair has already let through.
        return state_.ShouldPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                                 static_cast<const btCollisionObject*>(b->m_clientObject)) &&
               state_.RoomForPair();
    }

private:
    // A plain reference is enough because the state owns its filter and drops it in its own
    // destructor.
    const WorldState& state_;
};

std::string ConcaveMessage(const Collider& collider, const Rigidbody& body) {
    return "MeshCollider on '" + collider.gameObject().name() +
           "': a concave (non-convex) mesh cannot be part of the dynamic body of '" +
           body.gameObject().name() + "'; make the collider convex or the body kinematic";
}

// A trigger is exempt even with a triangle mesh, since it never becomes a solid part of a body.
bool IsConcaveSolid(const Collider& collider) {
    return !collider.isTrigger &&
           collider.DescribeShape().kind == ColliderShapeDesc::Kind::TriangleMesh;
}

// The first value of a collider that Bullet cannot take, or empty. `frameInBody`: where a solid
// part of a body sits in it; static colliders and triggers are placed in the world instead.
std::string ValueProblem(const Collider& c, const ColliderShapeDesc& desc, const glm::vec3& scale,
                         const std::optional<btTransform>& frameInBody) {
    using Kind = ColliderShapeDesc::Kind;
    // The chain stops at the first bad value, so the message names one problem even when several
    // values are bad.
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
        // Only NaN is refused for friction and bounciness; the sizes above must be finite as well.
        why = "friction is not a number";
    } else if (std::isnan(c.bounciness)) {
        why = "bounciness is not a number";
    } else if (frameInBody) {
        // For a solid part of a body the chain ends here, so its world position and rotation are
        // not looked at; the body's own pose is tested in the overload for Rigidbody.
        if (!IsFinite(*frameInBody)) why = "its place within its body is not finite";
    } else if (const glm::vec3 p = c.transform().position(); !IsFinite(p)) {
        why = "the position " + Show(p) + " is not finite";
    } else if (const glm::quat r = c.transform().rotation(); !IsFinite(r)) {
        why = "the rotation " + Show(r) + " is not finite";
    }
    // An empty result stays empty, which Sync and ErrorOf read as nothing being wrong.
    return why.empty() ? why : LeftOut(c, why);
}

std::string ValueProblem(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    std::string why;
    // Mass has to be finite, while the two drag values only have to be numbers.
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

}  // namespace

btTransform ColliderWorldFrame(const Collider& collider) {
    const Transform& t = collider.transform();
    const glm::quat rotation = t.rotation();
    // The centre is scaled first and turned second. With scale (2,1,1), centre (1,0,0) and a
    // quarter turn about +Y, the offset is (2,0,0) and then (0,0,-2), added to the position. The
    // frame returned carries no scale.
    const glm::vec3 position = t.position() + rotation * (t.lossyScale() * collider.center);
    return ToBt(position, rotation);
}

WorldState::WorldState() {
    // With all bits set, every layer meets every other until SetLayersMeet clears a pair.
    layerMasks.fill(0xffffffffu);
    collisionConfig = std::make_unique<btDefaultCollisionConfiguration>();
    // Several contact points from the first touch on: a hull landing flat reports its corners.
    collisionConfig->setConvexConvexMultipointIterations();
    dispatcher = std::make_unique<btCollisionDispatcher>(collisionConfig.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    ghostCallback = std::make_unique<btGhostPairCallback>();
    // Bullet's ghost objects learn of their overlaps through this callback; without it their own
    // pair lists stay empty.
    broadphase->getOverlappingPairCache()->setInternalGhostPairCallback(ghostCallback.get());
    // The state is still being constructed here, which is fine because the filter only stores the
    // reference and is not asked anything until objects enter the world.
    pairFilter = std::make_unique<PairFilter>(*this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            collisionConfig.get());
    world->setGravity(ToBt(gravity));
    // These two hooks are globals of Bullet, not members of this world, so they apply to every
    // Bullet world in the process.
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

WorldState::~WorldState() {
    // Components unregister before the scene drops its systems; this is for anything left.
    for (auto& v : vehicles) UnbindVehicle(*v);
    vehicles.clear();
    // Bullet holds raw pointers to these objects, so they must leave the world before the entries
    // that own them are cleared below.
    for (auto& e : colliders)
        if (e->inWorld) world->removeCollisionObject(e->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world->removeRigidBody(b->body.get());
    triggerPairs.clear();
    colliders.clear();
    bodies.clear();
    // Users go before what they use: the world points to the solver, broad phase, dispatcher and
    // configuration, the pair cache inside the broad phase points to the ghost callback and the
    // filter, and the dispatcher points to the configuration.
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
    // The user index says which type the user pointer has. Testing it first keeps the cast from
    // reading a body entry as a collider entry; BodyOf does the same with its own tag.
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
    // For a trigger or an object with neither tag, the side goes back with nothing filled in.
    return side;
}

Collider* WorldState::ColliderAt(const btCollisionObject* object, int part, int index,
                                 const btVector3& point) {
    // A static collider or a trigger has a Bullet object to itself, so part and index do not
    // matter.
    if (ColliderEntry* e = ColliderOf(object)) return e->collider;
    BodyEntry* b = BodyOf(object);
    if (!b || b->solids.empty()) return nullptr;
    const int n = static_cast<int>(b->solids.size());
    // With a single solid there is nothing to choose between, whatever part and index say.
    if (n == 1) return b->solids[0]->collider;
    // A compound names its child with part -1; a triangle mesh names part and triangle instead.
    if (part == -1 && index >= 0 && index < n)
        return b->solids[static_cast<std::size_t>(index)]->collider;
    // Here index counts triangles, not children, so it cannot pick a solid. Only a body with
    // exactly one mesh settles the question; with two or more the nearest box below decides.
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
        // Solids, compound children and part frames share one numbering, so i names the same part
        // in each of them.
        b->solids[static_cast<std::size_t>(i)]->shape->getAabb(
            b->body->getWorldTransform() * b->partFrame(i), lo, hi);
        // Clamping the point to the box gives the box's nearest point. On an axis where the box
        // runs from 0 to 1, a point at 3 stays 3 after setMax and becomes 1 after setMin, adding 4
        // to the squared distance. A point inside is left as it is, at distance 0, and on a tie
        // the earlier child wins.
        btVector3 nearest = point;
        nearest.setMax(lo);
        nearest.setMin(hi);
        const btScalar d = (nearest - point).length2();
        if (d < bestDistance)
            bestDistance = d, best = b->solids[static_cast<std::size_t>(i)]->collider;
    }
    return best;
}

// Climbs from the collider's own object towards the root and returns the nearest registered body.
// A Rigidbody without an entry is passed over, so a registered one further up can still take the
// collider.
BodyEntry* WorldState::FindBody(const Collider& collider) const {
    // Only registered bodies count: one that is enabled but not yet live is not in the world.
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->entry_)
                return rb->entry_;
    // Null means that the collider belongs to no body and stands in the world on its own.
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
            // A collider with its own object never counts as dynamic, even a trigger carried by a
            // dynamic body; its body is still kept for the tests below.
            i = {true, e->layer, e->trigger, e->body, false, false};
        } else if (const BodyEntry* body = BodyOf(o)) {
            i = {true, body->config.layer, false, body, body->dynamic(), body->solids.empty()};
        }
        return i;
    };
    const Info x = info(a), y = info(b);
    // An object that carries neither tag is not paired with anything.
    if (!x.known || !y.known) return false;
    if (x.empty || y.empty) return false;
    if (!LayersMeet(x.layer, y.layer)) return false;
    // Keeps a trigger from meeting the body it belongs to. The null test comes first so that two
    // colliders without a body are not taken for parts of the same one.
    if (x.body && x.body == y.body) return false;
    // A trigger needs a body on at least one side, and a kinematic one will do; two triggers that
    // both lack a body never pair.
    if (x.trigger || y.trigger) return x.body || y.body;
    // Between solids something must be able to respond, so static against static, static against
    // kinematic and kinematic against kinematic are all dropped.
    return x.dynamic || y.dynamic;
}

bool WorldState::RoomForPair() const {
    // Asked for pairs already kept too; those stay either way.
    if (broadphase->getOverlappingPairCache()->getNumOverlappingPairs() <
        PhysicsWorld::kMaxOverlappingPairs)
        return true;
    // The filter may be asked about many pairs in one pass; the flag keeps a full cache from
    // repeating the same warning for each.
    if (!pairLimitTold_) {
        Warn(std::to_string(PhysicsWorld::kMaxOverlappingPairs) +
             " pairs of colliders overlap at once, the most a scene may have; colliders that "
             "meet from now on pass through each other until some pairs part");
        pairLimitTold_ = true;
    }
    return false;
}

// --- registration ----------------------------------------------------------------------------

void WorldState::CheckConcave(const Collider& collider, bool concaveMesh) const {
    // Covers a collider joining a body that is already registered. AddBody covers the other order,
    // where the body comes after its colliders.
    if (!concaveMesh || collider.isTrigger) return;
    if (const BodyEntry* b = FindBody(collider); b && !b->rigidbody->isKinematic)
        throw std::invalid_argument(ConcaveMessage(collider, *b->rigidbody));
}

std::string WorldState::ErrorOf(const ColliderEntry& e) const {
    if (!e.problem.empty()) return e.problem;
    if (!e.shapeProblem.empty()) return e.shapeProblem;
    // The message names the body, so the entry must have one before it is put together.
    if (e.rejected && e.body) return ConcaveMessage(*e.collider, *e.body->rigidbody);
    return {};
}

void WorldState::AddCollider(PhysicsWorld& owner, Collider& collider) {
    // Checked before anything is stored, so a throw leaves neither an entry nor a back pointer
    // behind.
    CheckConcave(collider, IsConcaveSolid(collider));
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &collider;
    e->transform = &collider.transform();
    e->handle = collider.handle();
    // The entry lives on the heap, so this pointer stays good when the vector grows or SetAside
    // reorders it.
    collider.entry_ = e.get();
    collider.world_ = &owner;
    colliders.push_back(std::move(e));
    // No shape is made here; the next Sync looks at every entry and builds this one.
    readAll_ = true;
}

void WorldState::RemoveCollider(Collider& collider) {
    ColliderEntry* e = collider.entry_;
    // Removing a collider that is not registered, or removing it twice, does nothing.
    if (!e) return;
    readAll_ = true;
    ++shapesBuilt;
    if (e->inWorld) RemoveObject(*e->object);
    if (e->solidPartOfBody()) {
        // The compound still names this shape: keep the body out until it is rebuilt.
        TakeOutBody(*e->body);
        e->body->dirty = true;
        // The body's list holds plain pointers, so this one has to go before the entry is
        // destroyed just below.
        std::erase(e->body->solids, e);
    }
    // This destroys the entry, so from here on only the collider itself may be used.
    std::erase_if(colliders, [e](const auto& p) { return p.get() == e; });
    collider.entry_ = nullptr;
    collider.world_ = nullptr;
    ForgetTouches(collider.handle());
    EndTriggerPairsOf(collider);
}

void WorldState::SetAside(ColliderEntry& e, bool aside) {
    readAll_ = true;  // like a collider taken out or added
    if (aside) {
        // Out of Bullet at once, as a collider switched off is, so that nothing meets it from
        // now on; its trigger pairs stay (see CollectTriggers).
        if (e.inWorld) {
            RemoveObject(*e.object);
            e.inWorld = false;
        }
        if (e.solidPartOfBody()) {
            TakeOutBody(*e.body);
            // The body stays out of the world until the next Sync rebuilds it. The entry's own
            // aside flag is not touched here; Sync compares it with isAside() and records the
            // change.
            e.body->dirty = true;
        }
        ForgetTouches(e.handle);
        return;
    }
    // Back after the colliders already there, where a collider switched on again goes.
    auto it = std::find_if(colliders.begin(), colliders.end(),
                           [&e](const auto& p) { return p.get() == &e; });
    // Moves one element to the end and keeps the others in order: A B C D with B coming back
    // becomes A C D B. Only the owning pointers move, so entry addresses stay the same.
    if (it != colliders.end()) std::rotate(it, it + 1, colliders.end());
}

void WorldState::AddBody(PhysicsWorld& owner, Rigidbody& rb) {
    // rb is live already (OnEnable), so the colliders it would take in name it as theirs.
    if (!rb.isKinematic)
        for (const auto& e : colliders)
            if (e->collider->attachedRigidbody() == &rb && IsConcaveSolid(*e->collider))
                throw std::invalid_argument(ConcaveMessage(*e->collider, rb));
    // Made only after the loop above has passed, so a refused body leaves no entry behind.
    auto b = std::make_unique<BodyEntry>();
    b->rigidbody = &rb;
    b->handle = rb.handle();
    rb.entry_ = b.get();
    rb.world_ = &owner;
    bodies.push_back(std::move(b));
    readAll_ = true;  // colliders below it now belong to it
}

void WorldState::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    readAll_ = true;
    ++shapesBuilt;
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
            // The body entry is erased below, so no collider may go on pointing to it. Clearing
            // built makes the next Sync rebuild the collider whatever its values are.
            e->body = nullptr;
            e->built = false;
        }
    std::erase_if(bodies, [b](const auto& p) { return p.get() == b; });
    rb.entry_ = nullptr;
    rb.world_ = nullptr;
    ForgetTouches(rb.handle());
}

// --- taking up changes -----------------------------------------------------------------------

bool WorldState::Unchanged(const ColliderEntry& e, std::uint64_t stamp) const {
    // A refused value is read again each time, as a NaN never compares equal.
    if (!e.built || !e.problem.empty() || e.transform->ChangedSince(stamp)) return false;
    // Its body is found by registration and by the parent chain, both covered above.
    const Collider& c = *e.collider;
    // layerObject is the body's object for a solid part and the collider's own otherwise, the same
    // choice Sync made when it stored the layer, so a layer changed on the body is noticed too.
    return c.isTrigger == e.trigger && c.isAside() == e.aside &&
           e.layerObject->layer() == e.layer && c.center == e.center && c.friction == e.friction &&
           c.bounciness == e.bounciness && c.DescribeShape() == e.desc;
}

std::vector<std::string> WorldState::Sync(bool forStep) {
    // Taken and cleared before the work starts, so that a request made while Sync runs is kept for
    // the next call.
    bool all = readAll_;
    const std::uint64_t since = syncedStamp_;
    // Anything set from here on, Sync's own moves included, is read again next time.
    syncedStamp_ = Transform::Observe();
    readAll_ = false;
    lastSynced_ = 0;

    // Bodies come first because a change in one sets all, which makes the collider loop below read
    // every entry.
    for (auto& b : bodies) {
        const Rigidbody& rb = *b->rigidbody;
        if (!all && !b->dirty && b->problem.empty() && !rb.transform().ChangedSince(since) &&
            ReadConfig(rb) == b->config)
            continue;
        ++lastSynced_;
        std::string problem = ValueProblem(*b->rigidbody);
        // Any difference in the text counts, so a problem that appears, changes or goes away each
        // leads to a rebuild, but only new text is warned about.
        if (problem != b->problem) {
            if (!problem.empty()) Warn(problem);
            b->problem = std::move(problem);
            b->dirty = true;
        } else if (b->problem.empty() && ReadConfig(*b->rigidbody) != b->config) {
            b->dirty = true;
        }
        // Its colliders read whether it is kinematic, and its layer.
        if (b->dirty) all = true;
    }

    for (auto& up : colliders) {
        ColliderEntry& e = *up;
        if (!all && Unchanged(e, since)) continue;
        ++lastSynced_;
        const Collider& c = *e.collider;
        BodyEntry* want = FindBody(c);
        ColliderShapeDesc desc = c.DescribeShape();
        const glm::vec3 scale = c.transform().lossyScale();
        const bool trigger = c.isTrigger;
        const bool aside = c.isAside();
        // The solid parts of a body share one broad-phase entry, on the body's layer.
        const int layer =
            want && !trigger ? want->rigidbody->gameObject().layer() : c.gameObject().layer();
        // A concave mesh may be a trigger, a static collider or a part of a kinematic body; only
        // as a solid of a dynamic one is it rejected.
        const bool reject = !trigger && desc.kind == ColliderShapeDesc::Kind::TriangleMesh &&
                            want && !want->rigidbody->isKinematic;
        // e.rejected still holds the last result here. A new rejection sets the flag, a continuing
        // one keeps it as it was, and one that ends clears it, so a rejection first seen by a
        // query is still waiting when the next step asks.
        e.rejectionUntold = reject && (e.rejectionUntold || !e.rejected);
        std::optional<btTransform> frameInBody;
        // Left empty for triggers and for colliders without a body, which makes ValueProblem test
        // the world pose instead.
        if (want && !trigger) frameInBody = FrameInBody(c, want->rigidbody->transform());
        std::string problem = ValueProblem(c, desc, scale, frameInBody);

        // While a value is refused the others are not compared: a NaN never equals itself.
        const bool changed =
            !e.built || want != e.body || trigger != e.trigger || layer != e.layer ||
            reject != e.rejected || aside != e.aside || problem != e.problem ||
            (problem.empty() && (desc != e.desc || scale != e.scale || c.center != e.center ||
                                 c.friction != e.friction || c.bounciness != e.bounciness));
        if (changed) {
            // The same text as before is not warned about again, although a refused collider is
            // read on each Sync.
            if (!problem.empty() && problem != e.problem) Warn(problem);
            e.problem = std::move(problem);
            e.desc = std::move(desc);
            e.scale = scale;
            e.center = c.center;
            e.trigger = trigger;
            e.layer = layer;
            e.layerObject = want && !trigger ? &want->rigidbody->gameObject() : &c.gameObject();
            e.friction = c.friction;
            e.bounciness = c.bounciness;
            e.rejected = reject;
            e.aside = aside;
            ++shapesBuilt;
            // At this call e.body still names the former body, while want is the one found just
            // now.
            RebuildCollider(e, want);
        } else if (e.solidPartOfBody() && !e.body->dirty && e.body->inWorld) {
            // A part may have moved within its body (its own object moved relative to the body's).
            if (!(*frameInBody == e.body->childFrames[static_cast<std::size_t>(e.childIndex)]))
                e.body->dirty = true;
        }
    }
    // Runs after all colliders are read, so a body with several changed parts is rebuilt once
    // rather than once per part.
    for (auto& b : bodies)
        if (b->dirty) {
            ++shapesBuilt;
            RebuildBody(*b);
        }
    for (auto& e : colliders)
        if (e->inWorld && (all || !e->placed || e->transform->ChangedSince(since)))
            PlaceCollider(*e);
    // Called for every body, not only for moved ones, because a requested move may be waiting on a
    // body whose transform has not changed.
    for (auto& b : bodies)
        PlaceBody(*b, forStep, all || b->rigidbody->transform().ChangedSince(since));
    SyncVehicles();

    std::vector<std::string> rejectedNow;
    // A query leaves the flags set, since it reports to nobody; only a step collects the messages
    // and clears them.
    if (forStep)
        for (auto& e : colliders)
            if (e->rejectionUntold) {
                e->rejectionUntold = false;
                rejectedNow.push_back(ConcaveMessage(*e->collider, *e->body->rigidbody));
            }
    return rejectedNow;
}

void WorldState::PlaceCollider(ColliderEntry& e) {
    const Transform& t = e.collider->transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    // Under readAll_ this is called for colliders that have not moved. Stopping here spares the
    // box update and avoids waking bodies for nothing.
    if (e.placed && position == e.placedPosition && rotation == e.placedRotation) return;
    e.object->setWorldTransform(ColliderWorldFrame(*e.collider));
    // The broad phase keeps its own copy of the box; without this, a query before the next step
    // would look for the collider at its old place.
    world->updateSingleAabb(e.object.get());
    // A sleeping body does not notice by itself that the solid it rests on has moved; a trigger
    // holds nothing up.
    if (!e.trigger) WakeNeighbours(*e.object);
    e.placed = true;
    e.placedPosition = position;
    e.placedRotation = rotation;
}

void WorldState::PlaceBody(BodyEntry& b, bool forStep, bool moved) {
    if (!b.inWorld) return;
    Rigidbody& rb = *b.rigidbody;
    Transform& t = rb.transform();
    // Bullet puts a body's origin at its centre of mass. An unrotated object at (0,1,0) with its
    // centre of mass at (0,0.5,0) gets a frame at (0,1.5,0), and WriteBack takes the same offset
    // off again.
    auto frameOf = [&b](const glm::vec3& p, const glm::quat& r) {
        return ToBt(p, r) * Offset(b.centerOfMass);
    };
    auto teleport = [&](const glm::vec3& p, const glm::quat& r) {
        const btTransform frame = frameOf(p, r);
        b.body->setWorldTransform(frame);
        // Setting the interpolation pose along with the current one keeps Bullet from reading the
        // jump as motion. The body's stored velocity is not changed.
        b.body->setInterpolationWorldTransform(frame);
        world->updateSingleAabb(b.body.get());
        b.body->activate(true);
        b.placed = true;
        b.placedPosition = p;
        b.placedRotation = r;
    };
    if (!b.placed || moved) {
        const glm::vec3 position = t.position();
        const glm::quat rotation = t.rotation();
        // A transform can count as changed and still hold the same pose; comparing the values
        // keeps such a write from waking a sleeping body.
        if (!b.placed || position != b.placedPosition || rotation != b.placedRotation)
            teleport(position, rotation);
    }

    if (!rb.movePosition_ && !rb.moveRotation_) return;
    // When only one half of the move was asked for, the other half comes from the transform.
    const glm::vec3 p = rb.movePosition_ ? *rb.movePosition_ : t.position();
    const glm::quat r = glm::normalize(rb.moveRotation_ ? *rb.moveRotation_ : t.rotation());
    if (b.config.kinematic) {
        // Returning before the resets below leaves the request in place for the next step.
        if (!forStep) return;  // a query in between does not start the move
        // Only the current pose moves: Bullet takes the velocity from the interpolation pose.
        b.body->setWorldTransform(frameOf(p, r));
        // The transform keeps its old pose for now; WriteBack moves it to the target.
        b.hasTarget = true;
        b.targetPosition = p;
        b.targetRotation = r;
    } else {
        t.SetPositionAndRotation(p, r);
        // Read back from the transform rather than using p and r, so that the recorded pose equals
        // exactly what the next Sync will read and is not taken for another move.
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
            // Without a target the transform leads and the body follows, so there is nothing to
            // write back.
            if (!b.hasTarget) continue;
            t.SetPositionAndRotation(b.targetPosition, b.targetRotation);
            b.hasTarget = false;
        } else {
            // A sleeping body has not moved, and writing its pose again would mark the transform
            // as changed for no reason.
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
        // Works out the velocity the waiting forces would lead to, before the solver sees it. In
        // single precision, force 1e21 on a mass of 1e-20 over 0.02 s gives 2e39, past the largest
        // float of about 3.4e38, although each input is finite.
        const btVector3 vNext = v + body.getTotalForce() * (body.getInvMass() * dt);
        const btVector3 wNext = w + body.getInvInertiaTensorWorld() * body.getTotalTorque() * dt;
        if (IsFinite(vNext) && IsFinite(wNext)) continue;
        Warn(b.rigidbody->type().name() + " on '" + b.rigidbody->gameObject().name() +
             "': a force or impulse too large for its mass made its velocity not finite; it "
             "was stopped instead");
        // The forces go as well as the velocities; left in place, they would cause the same
        // overflow again.
        body.clearForces();
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
}

// Only sets marks; the rebuilding itself happens in the next Sync, so several calls in a row cost
// one rebuild.
void WorldState::MarkAllForRebuild() {
    readAll_ = true;
    for (auto& e : colliders) e->built = false;
    for (auto& b : bodies) b->dirty = true;
}

void WorldState::SetLayersMeet(int a, int b, bool meet) {
    // Both numbers must lie in 0 to 31, since they are used as shift counts on a 32-bit mask and
    // are not checked here.
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (meet) {
        layerMasks[ua] |= 1u << b;
        layerMasks[ub] |= 1u << a;
    } else {
        // Both rows change so that the matrix stays symmetric: parting layers 3 and 5 clears bit 5
        // in row 3 and bit 3 in row 5.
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
            // Bullet's world passes a new gravity on to active bodies only, so each body is given
            // it directly and then woken; otherwise a sleeping one would stay where it is under
            // the new gravity.
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

}  // namespace engine::detail
