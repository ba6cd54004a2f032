#pragma once
// A collider shaped like a mesh. Convex: the hull of the mesh's points, usable anywhere. Not
// convex: the triangles themselves, on static colliders and kinematic bodies only; making a
// concave mesh part of a dynamic body throws std::invalid_argument naming the object.
//
// The collider keeps the collision data baked from its mesh; changing the mesh's vertices later
// does not change the collider until the mesh is set again. Baking can happen on another thread
// (see mesh_bake.h) and be handed over here, on the main thread, between steps. Main thread only.

#include <memory>

#include "engine/mesh/mesh_codec.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_bake.h"
#include "engine/reflect/type_of.h"

namespace engine {

class Mesh;

class MeshCollider : public Collider {
public:
    bool convex() const { return convex_; }
    /// Rebakes at once when there is a mesh. Throws std::invalid_argument (and changes nothing)
    /// when turning convex off would put a concave mesh into a dynamic body.
    void SetConvex(bool convex);

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    /// Takes `mesh` (null: no shape) and bakes it at once, on this thread. Throws
    /// std::invalid_argument, changing nothing, for a concave mesh on a dynamic body.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// Takes `mesh` with collision data already baked from it (by BakeMeshShape); falls back to
    /// baking at once when `baked` is null or was made from another mesh or for the other
    /// convexity. Same error as above.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<const BakedMeshShape> baked);

    /// The collision data in use, or null without a mesh.
    const std::shared_ptr<const BakedMeshShape>& bakedShape() const { return baked_; }

    ColliderShapeDesc DescribeShape() const override;

    static void Reflect(auto& r) {
        Collider::Reflect(r);
        r.Field("sharedMesh", &MeshCollider::sharedMesh_);
        r.Field("convex", &MeshCollider::convex_);
    }

private:
    bool Matches(const BakedMeshShape* baked) const;
    void CheckAllowed(bool convex, const Mesh* mesh) const;

    std::shared_ptr<Mesh> sharedMesh_;
    bool convex_ = false;
    // Run-time state, not copied by templates: a copy bakes its mesh when it first needs it.
    mutable std::shared_ptr<const BakedMeshShape> baked_;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::MeshCollider);
