#pragma once
// Base of every collider: a shape placed in its object's space that follows the object's
// position, rotation and (lossy) scale.
//
// Which body a collider belongs to: the nearest enabled Rigidbody on its own object or a parent
// (attachedRigidbody()). The solid colliders of a body make one compound shape and move with it;
// a collider without a body is static and follows its object. A trigger collider (isTrigger)
// never pushes anything; it reports what enters and leaves it through OnTriggerEnter/Exit.
// Trigger and collision events need a Rigidbody on at least one side.
//
// The fields may be changed at any time on the main thread; the physics world takes changes up
// before its next step or query. Main thread only.

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/core/bounds.h"
#include "engine/scene/component.h"

namespace engine {

class BakedMeshShape;
class PhysicsWorld;
class Rigidbody;

namespace detail {
class WorldState;
struct ColliderEntry;
}  // namespace detail

/// What a collider's shape is built from, in its object's local units (before scaling).
struct ColliderShapeDesc {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::None;  ///< None: nothing to collide with (a mesh collider without a mesh)
    glm::vec3 size{0.0f};    ///< box: full size
    float radius = 0.0f;     ///< sphere, capsule
    float height = 0.0f;     ///< capsule: end to end, caps included
    int axis = 1;            ///< capsule: 0 x, 1 y, 2 z
    std::shared_ptr<const BakedMeshShape> baked;  ///< meshes

    friend bool operator==(const ColliderShapeDesc&, const ColliderShapeDesc&) = default;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  ///< of the shape, in the object's local space
    /// Surface response, 0..1 (values outside are taken as the nearer end; NaN is refused, see
    /// error()); two touching colliders use the average of theirs. The solid colliders of one
    /// body share the values of its first collider.
    float friction = 0.6f;
    float bounciness = 0.0f;

    /// The body this collider is part of: the nearest enabled Rigidbody on its object or a
    /// parent, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the shape as the physics world holds it; a zero box while the
    /// collider is not in the world (disabled, or no shape).
    Bounds bounds() const;
    /// Why the physics world keeps this enabled collider out, or empty while it takes part (or
    /// is not live). Out are a collider with a value Bullet cannot take (a position, rotation,
    /// scale, center or size that is not finite, a NaN friction or bounciness, a shape too large
    /// to be finite; said once on stderr too, and back in once the value is mended) and a
    /// concave mesh in a dynamic body (see MeshCollider). One bad collider never moves another.
    std::string error() const;

    /// Set aside: out of the world like a disabled collider (nothing touches or finds it), but
    /// the triggers it was inside keep it as inside, without a leave. Once back, a trigger it is
    /// then outside of hears it leave at the next step. For a character hidden in place.
    void SetAside(bool aside);
    bool isAside() const { return aside_; }

    void OnEnable() override;
    void OnDisable() override;

    /// The shape to build. Called by the physics world before each step and query.
    virtual ColliderShapeDesc DescribeShape() const = 0;

    static void Reflect(auto& r) {
        r.Field("isTrigger", &Collider::isTrigger);
        r.Field("center", &Collider::center);
        r.Field("friction", &Collider::friction);
        r.Field("bounciness", &Collider::bounciness);
    }

protected:
    /// The world this collider is registered with, or nullptr while it is not live.
    PhysicsWorld* world() const { return world_; }

private:
    friend class detail::WorldState;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderEntry* entry_ = nullptr;
    bool aside_ = false;
};

}  // namespace engine
