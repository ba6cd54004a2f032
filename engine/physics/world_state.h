#pragma once
// The Bullet side of a PhysicsWorld: what each registered collider and body was built into, the
// pairs that touch, and the events waiting for delivery. Internal to engine/physics.
//
// Bullet objects carry a tag in their user index and their entry in the user pointer, so that
// anything Bullet hands back (a manifold, a ray hit, a broad-phase pair) leads to its collider.
//
//   world_state.cpp     set-up, lookups, registration, taking up changes, placing
//   world_build.cpp     building shapes and bodies, adding them to the world
//   world_contacts.cpp  the step itself, trigger and collision pairs, event delivery
//   world_queries.cpp   ray casts and overlap tests

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Transform;
class Rigidbody;
class Vehicle;

namespace detail {

enum ObjectTag : int { kUntagged = 0, kColliderTag = 1, kBodyTag = 2 };

struct BodyEntry;

/// What a convex trigger's test against one other object found at a step. The test depends on
/// nothing but the two shapes and their poses, so while neither moved and nothing was rebuilt
/// the next step takes the answer instead of testing again.
struct TriggerTestMemo {
    const btCollisionObject* other = nullptr;
    std::uint64_t shapes = 0;  // WorldState::shapesBuilt when it was found
    btTransform at, otherAt;
    bool decided = false;    // the convex test could answer (no concave part in the way)
    std::vector<int> parts;  // of `other` inside the trigger
};

struct ColliderEntry {
    Collider* collider = nullptr;
    // The collider's own transform, and the object whose layer it takes (its body's for a solid
    // part): what a sync compares first, kept beside the values below so that an entry that has
    // not changed costs few cache lines.
    const Transform* transform = nullptr;
    const GameObject* layerObject = nullptr;

    // What the Bullet objects below were built from.
    bool built = false;
    bool trigger = false;
    int layer = 0;
    glm::vec3 center{0.0f};
    float friction = 0.0f;
    float bounciness = 0.0f;
    ColliderShapeDesc desc;
    glm::vec3 scale{1.0f};
    BodyEntry* body = nullptr;  // the body it is part of, solid or trigger
    Handle handle;
    bool rejected = false;         // a concave mesh in a dynamic body: kept out of the world
    bool aside = false;            // set aside: out of the world, its trigger pairs kept
    bool rejectionUntold = false;  // rejected since the last step, which has not reported it yet
    // Why a value of the collider keeps it out of the world (not finite), or empty; and why the
    // shape built from finite values is kept out anyway (its size overflowed).
    std::string problem;
    std::string shapeProblem;

    std::unique_ptr<btCollisionShape> shape;  // already scaled; null for no shape
    // A static collider's object or a trigger's ghost; null for a solid part of a body.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    int childIndex = -1;  // in the body's compound, for a solid part of a body

    // The object's world pose when `object` was last placed.
    bool placed = false;
    glm::vec3 placedPosition{0.0f};
    glm::quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // A trigger's tests of the last step, and those of this one as it goes.
    std::vector<TriggerTestMemo> memo, nextMemo;

    bool solidPartOfBody() const { return body && !trigger && shape; }
};

struct BodyConfig {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool useGravity = true;
    bool kinematic = false;
    std::array<bool, 3> freezePosition{};
    std::array<bool, 3> freezeRotation{};
    int layer = 0;

    friend bool operator==(const BodyConfig&, const BodyConfig&) = default;
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    Handle handle;

    bool dirty = true;
    std::string problem;  // why a value of the body keeps it out of the world, or empty
    BodyConfig config;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // the solids, unless `direct`
    std::unique_ptr<btEmptyShape>
        emptyShape;                        // stands in for the compound when there are no solids
    std::vector<ColliderEntry*> solids;    // compound children, in order
    std::vector<btTransform> childFrames;  // each solid's frame in the object's (unscaled) frame
    glm::vec3 centerOfMass{0.0f};          // in the object's frame
    float minExtent = 0.0f;                // smallest extent of any convex solid, world units
    bool direct = false;                   // the one solid's shape is the body's shape
    bool inWorld = false;
    // Counts the rebuilds, so a vehicle bound to the body knows its frame may have moved.
    std::uint64_t builds = 0;

    bool placed = false;
    glm::vec3 placedPosition{0.0f};
    glm::quat placedRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // This step.
    bool hasTarget = false;  // a kinematic move to follow through the step
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform preStep = btTransform::getIdentity();
    glm::vec3 preStepVelocity{0.0f};

    bool dynamic() const { return !config.kinematic; }
    /// Where solid `i` sits relative to the body's centre of mass.
    btTransform partFrame(int i) const {
        return direct ? btTransform::getIdentity() : compound->getChildTransform(i);
    }
};

/// A Vehicle's Bullet side: the raycast vehicle bound to its object's body, remade whenever
/// that body is rebuilt or replaced (world_vehicles.cpp).
struct VehicleEntry {
    Vehicle* vehicle = nullptr;
    Handle handle;
    std::string problem;  // why it is kept out, or empty
    bool problemTold = false;

    BodyEntry* body = nullptr;  // bound to, while `action` exists
    std::uint64_t bodyBuild = 0;
    std::vector<float> tuning;                        // the values `action` was made with
    std::array<const GameObject*, 4> wheelObjects{};  // likewise
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> action;
    std::array<int, 4> wheelIndex{-1, -1, -1, -1};  // each slot's wheel in `action`, or -1
    bool inWorld = false;

    // Kept across rebinds: the front wheels' angle (Bullet's sign, radians, left positive) and
    // each wheel's spin.
    float steering = 0.0f;
    std::array<float, 4> spin{};
};

/// One side of a pair: a body (for solid contacts) or a single collider.
struct Side {
    BodyEntry* body = nullptr;
    ColliderEntry* collider = nullptr;  // a static collider or a trigger
    Handle handle;                      // the Rigidbody's or the Collider's
    explicit operator bool() const { return body || collider; }
};

using PairKey = std::pair<Handle, Handle>;  // smaller handle first
inline PairKey MakeKey(Handle a, Handle b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

/// Bullet's world, able to tell its predictive contacts from real ones. A body under continuous
/// collision gets, each step its sweep hits something, an extra manifold with one point where
/// the sweep says it will hit: its distance is the gap still to close (often centimetres) and
/// its positions come from the sweep, not from the surfaces. The solver uses it to slow the
/// body so that it only just arrives; it lasts until the next step begins.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool IsPredictive(const btPersistentManifold* manifold) const {
        return m_predictiveManifolds.findLinearSearch(const_cast<btPersistentManifold*>(manifold)) <
               m_predictiveManifolds.size();
    }
};

/// How far apart two shapes may be and still count as touching, world units: room for float
/// noise and for the hair's breadth Bullet's solver leaves when it closes a gap exactly, far
/// below anything a game can see.
inline constexpr btScalar kTouchDistance = 0.001f;

/// A body pair that Bullet has contact points for, predictive or real, touching or not yet.
struct PairContact {
    bool touching = false;  // its enter has been told
    // The sides' velocities as they came in: before the step, until the solver first held them
    // back through a point of the pair while still apart (a predictive point, or a real one short
    // of touching); from then on, before that step. Read at the touch, they would understate
    // the impact by what that step took off.
    bool heldBack = false;
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
};

/// A manifold with points between two of our sides, as CollectCollisions gathers them.
struct PairManifold {
    PairKey key;
    Side first, second;  // the sides named by key.first and key.second
    const btPersistentManifold* manifold = nullptr;
    bool firstIs0 = false;  // key.first is the manifold's body 0
    bool predictive = false;
};

struct TriggerPair {
    Ref<Collider> a, b;
    bool announced = false;  // its enter has been delivered
};

struct PendingEvent {
    enum class Kind { Collision, TriggerEnter, TriggerExit, TriggerCrossed };
    Kind kind;
    PairKey key;
    Ref<Collider> a, b;
    // Collision: what each side is told, and the objects that hear it.
    Collision toA, toB;
    std::vector<Ref<GameObject>> hearA, hearB;
};

class WorldState {
public:
    WorldState();
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    // Registration.
    void AddCollider(PhysicsWorld& owner, Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Takes the collider out of Bullet now (aside) or puts its entry after all others, where
    /// a collider switched on again goes (back); the next Sync builds what changed.
    void SetAside(ColliderEntry& entry, bool aside);
    void AddBody(PhysicsWorld& owner, Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void CheckConcave(const Collider& collider, bool concaveMesh) const;
    void AddVehicle(PhysicsWorld& owner, Vehicle& vehicle);
    void RemoveVehicle(Vehicle& vehicle);
    /// Why `e`'s collider is out of the world while registered, or empty (see Collider::error).
    std::string ErrorOf(const ColliderEntry& e) const;

    /// Takes up every change since the last call. `forStep`: kinematic moves are started, and
    /// the messages of colliders kept out as concave meshes in dynamic bodies since the last
    /// step (also those a query took up first) are returned, once.
    /// Only what may have changed is read again: colliders and bodies whose transforms (or a
    /// parent's) were set, or whose fields differ from what was built. A registration, removal
    /// or change of the layer matrix makes the next call read everything.
    std::vector<std::string> Sync(bool forStep);
    void Step(float dt);
    /// Colliders and bodies the last Sync read again (tests count them).
    int lastSynced() const { return lastSynced_; }

    // Queries (world_queries.cpp).
    /// `ignore`: as PhysicsWorld::Raycast's, or null.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 std::uint32_t layerMask, bool triggers, const Collider* ignore, RaycastHit& hit);
    std::vector<Collider*> Overlap(btConvexShape& shape, const btTransform& pose,
                                   std::uint32_t layerMask, bool triggers);

    bool LayersMeet(int a, int b) const {
        return (layerMasks[static_cast<std::size_t>(a)] >> b) & 1u;
    }
    void SetLayersMeet(int a, int b, bool meet);
    void SetGravity(const glm::vec3& g);

    // Lookups from Bullet back to entries.
    static Side SideOf(const btCollisionObject* object);
    /// The collider of `object` at a contact or hit: the object's own collider, or the
    /// compound child named by (part, index), or failing that the child nearest `point`.
    static Collider* ColliderAt(const btCollisionObject* object, int part, int index,
                                const btVector3& point);
    static ColliderEntry* ColliderOf(const btCollisionObject* object);
    static BodyEntry* BodyOf(const btCollisionObject* object);
    /// The body entry of the nearest registered Rigidbody on `collider`'s object or a parent.
    BodyEntry* FindBody(const Collider& collider) const;
    /// Whether the broad phase should pair these two (layers, bodies, triggers).
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
    /// Whether the pair cache may take one more pair; tells once when it may not.
    bool RoomForPair() const;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMasks;

    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfig;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btGhostPairCallback> ghostCallback;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> world;

    /// Counts the shapes and bodies built and the colliders and bodies taken out: a memo of an
    /// older count may name a Bullet object freed since, or one at the same address.
    std::uint64_t shapesBuilt = 0;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<VehicleEntry>> vehicles;

    std::map<PairKey, TriggerPair> triggerPairs;
    std::map<PairKey, PairContact> contacts;  // body pairs with contact points, for collision enter

private:
    // The lists a step fills and reads, kept from step to step so that a step does not allocate:
    // CollectCollisions' manifolds, CollectTriggers' touching pairs, a pair's manifolds and the
    // parts of a body a trigger overlaps.
    std::vector<PairManifold> stepManifolds_;
    mutable bool pairLimitTold_ = false;
    std::vector<std::pair<PairKey, TriggerPair>> stepTriggerPairs_;
    btManifoldArray stepTriggerManifolds_;
    std::vector<int> stepTriggerParts_;

    std::uint64_t syncedStamp_ = 0;  // the transform clock when the last Sync began
    bool readAll_ = true;            // something registered or re-configured since
    int lastSynced_ = 0;

    // world_state.cpp
    /// Whether nothing `e` was built from can have changed since `stamp`.
    bool Unchanged(const ColliderEntry& e, std::uint64_t stamp) const;
    void RebuildCollider(ColliderEntry& e, BodyEntry* body);
    void RebuildBody(BodyEntry& b);
    void TakeOutBody(BodyEntry& b);
    void AddObject(btCollisionObject& object, int layer);
    void RemoveObject(btCollisionObject& object);
    void PlaceCollider(ColliderEntry& e);
    /// `moved`: whether the object may have moved since the body was last placed.
    void PlaceBody(BodyEntry& b, bool forStep, bool moved);
    void WriteBack();
    void StopRunawayBodies(float dt);
    void WakeNeighbours(btCollisionObject& object);
    void MarkAllForRebuild();

    // world_vehicles.cpp
    void SyncVehicles();
    void BindVehicle(VehicleEntry& v, BodyEntry& body);
    void UnbindVehicle(VehicleEntry& v);
    void UnbindVehiclesOf(const BodyEntry& body);

    // world_contacts.cpp
    void CollectCollisions(std::vector<PendingEvent>& out);
    void CollectTriggers(std::vector<PendingEvent>& out);
    void SweepMovingBodies(std::map<PairKey, TriggerPair>& crossed);
    void Deliver(std::vector<PendingEvent>& events);
    void EndTriggerPairsOf(const Collider& collider);
    void ForgetTouches(Handle handle);
};

/// The pose of a collider's shape in world space: its object's position and rotation, moved
/// by `center` (scaled with the object). Scale itself is in the shape.
btTransform ColliderWorldFrame(const Collider& collider);

/// Delivers OnTriggerEnter / OnTriggerExit about `other` to `collider`'s listeners.
void TellTrigger(Collider& collider, Collider& other, bool enter);

}  // namespace detail
}  // namespace engine
