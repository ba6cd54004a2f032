#pragma once
// The physics world of a scene (Bullet underneath): steps the bodies at the scene's fixed step
// and reports trigger and collision events.
//
// Each physics step (FixedStep, after every component's FixedUpdate):
//   1. takes up what changed since the last step: colliders and bodies added, removed or
//      re-configured, objects moved by the game (static colliders, triggers and kinematic
//      bodies follow their objects; a moved dynamic body is teleported);
//   2. steps the simulation by the fixed step;
//   3. writes the pose of every dynamic body back to its object;
//   4. finds which trigger pairs began and ended touching (real shape contact; a body that
//      crossed a trigger within the step counts as entering and leaving it) and which body
//      pairs began touching: their shapes within kTouchDistance (1 mm) of each other or
//      overlapping. A hit that Bullet's continuous collision only foresees (a fast body's sweep
//      says it will get there within the step) is not a touch yet; the enter comes at the step
//      that finds the shapes in contact, usually the next. A pair touches again only after
//      Bullet has let go of all its points (the shapes a few millimetres apart or more);
//   5. delivers the events, world unlocked, once per pair, to the enabled components of the
//      collider's object and of the object that holds its body (each object once):
//      OnTriggerEnter(other) / OnTriggerExit(other) on both sides of a trigger pair, and
//      OnCollisionEnter(collision) on both sides of a body pair.
// A pair counts only when at least one side has a Rigidbody, when their layers meet, and when
// both are not part of the same body; two solid colliders meet only when one is dynamic.
//
// When a collider leaves the world (its component disabled or destroyed, its object or a
// parent switched off or destroyed), every trigger pair it was in ends at once: OnTriggerExit
// is called right away, from inside the collider's OnDisable, on both sides' enabled components
// (the side going away usually has none left). Pairs whose enter was never delivered end
// silently. Collision touches are simply forgotten (there is no collision-exit event).
//
// At most kMaxOverlappingPairs pairs of colliders are kept at once (Bullet keeps contact
// memory for each): a pile of bodies in one place would otherwise take memory by the square of
// their number. Past it, colliders that come to overlap pass through each other until pairs
// part, and the world says so once on stderr.
//
// Main thread only. Events may add, remove, enable and disable anything; such changes are
// taken up before the next step or query.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <vector>

#include "engine/physics/raycast_hit.h"
#include "engine/scene/scene_system.h"

namespace engine {

class Collider;
class MeshCollider;
class Rigidbody;
class Scene;
class Vehicle;

namespace detail {
class WorldState;
}

/// Every layer: the default mask of queries.
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The most pairs of overlapping colliders kept at once; a yard holds a few hundred.
    static constexpr int kMaxOverlappingPairs = 16384;

    /// The scene's physics world, added on first use.
    static PhysicsWorld& Of(Scene& scene);

    /// Pairs of colliders whose bounds overlap, as of the last step.
    int overlappingPairs() const;
    /// Colliders and bodies the last step or query read again from their components: those that
    /// moved or changed since the one before (all of them after a registration or removal), so
    /// that what stands still costs a query next to nothing.
    int lastSynced() const;

    /// World units per second², default (0, -9.81, 0). SetGravity throws std::invalid_argument,
    /// changing nothing, for a value that is not finite.
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);

    /// Whether objects on layers a and b (0..31) meet: collide, trigger each other. Default:
    /// every pair meets. Symmetric. Throws std::out_of_range for a layer outside 0..31.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// The first collider hit by the ray from `origin` along `direction` (any finite length, not
    /// zero) within `maxDistance`, on a layer of `layerMask`. Back faces of triangle meshes count;
    /// a ray that starts inside a convex shape does not hit it. A zero or non-finite direction,
    /// or a non-finite origin, hits nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 std::uint32_t layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    /// The same ray, passing through the colliders of `ignore`'s body (its triggers too), or
    /// `ignore` itself when it has none, as CapsuleCast does: the first other collider is
    /// reported. They are turned away before any shape test, so a ray that only asks what stands
    /// in front of a body pays nothing for the body's own shape. A null `ignore` ignores nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance, std::uint32_t layerMask, QueryTriggers triggers,
                 const Collider* ignore);
    /// Colliders touching or inside the sphere / box (half extents, world rotation), each once,
    /// in no particular order. The pointers are valid until the scene changes.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    /// The same for an upright capsule (y axis, `height` end to end, caps included) round
    /// `center`. A zero, negative or non-finite size, or a non-finite centre, touches nothing.
    std::vector<Collider*> OverlapCapsule(const glm::vec3& center, float radius, float height,
                                          std::uint32_t layerMask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore);

    /// Sweeps an upright capsule (y axis, `height` end to end, caps included) from `from` to
    /// `to` (its centre) and reports the first solid collider it would touch, with `distance`
    /// along the way. Colliders of `ignore`'s body (or `ignore` itself when it has none) are
    /// passed through, so a character can sweep its own shape. A capsule that starts touching
    /// something reports it at distance 0 only when moving into it. Non-finite input hits
    /// nothing.
    bool CapsuleCast(const glm::vec3& from, const glm::vec3& to, float radius, float height,
                     RaycastHit& hit, const Collider* ignore = nullptr,
                     std::uint32_t layerMask = kAllLayers);

    /// One physics step; see above. Throws std::invalid_argument (before stepping) when a
    /// change of configuration made a concave mesh part of a dynamic body; that collider is
    /// left out of the world until the configuration allows it again.
    void FixedStep(Scene& scene, float dt) override;

private:
    friend class Collider;
    friend class MeshCollider;
    friend class Rigidbody;
    friend class Vehicle;

    // Registration by the components' OnEnable / OnDisable. Add throws std::invalid_argument,
    // registering nothing, when the addition would put a concave mesh into a dynamic body.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddVehicle(Vehicle& vehicle);
    void RemoveVehicle(Vehicle& vehicle);
    /// Throws std::invalid_argument when `collider`, configured as given, would be a concave
    /// mesh in a dynamic body.
    void CheckConcave(const Collider& collider, bool concaveMesh) const;

    std::unique_ptr<detail::WorldState> state_;
};

}  // namespace engine
