#pragma once
// A collider shaped like a mesh. Convex: the hull of the mesh's points, usable anywhere. Not
// convex: the triangles themselves, on static colliders and kinematic bodies only; making a
// concave mesh part of a dynamic body throws std::invalid_argument naming the object.
//
// The collider keeps the collision data baked from its mesh; changing the mesh's vertices later
// does not change the collider until the mesh is set again. Bakes are shared through
// MeshBakeCache: colliders of one mesh (every copy of a template) bake it once. Baking can
// happen on another thread (see mesh_bake.h) and be handed over here, on the main thread,
// between steps.
//
// A collider that goes live while the scene runs frames (a template copied in play) and finds
// no bake of its mesh has it baked on a thread of its own; until the bake is handed over (at
// the physics world's next look at its shape once it is done) the collider has no shape and
// takes no part, like one without a mesh. Colliders that are there before the first frame (a
// loaded level) and scenes that want background work finished within its frame (replays) bake
// at once. A body whose only solid part waits has no shape meanwhile, as one without colliders:
// a copy that must collide from its first step needs its mesh baked before (by an object of the
// loaded level, or by SetSharedMesh on the template). Main thread only.

#include <memory>

#include "engine/mesh/mesh_codec.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_bake.h"
#include "engine/physics/mesh_bake_cache.h"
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
    /// Takes `mesh` (null: no shape) and bakes it at once, on this thread, unless its current
    /// version was baked for this convexity already (then takes that bake). Throws
    /// std::invalid_argument, changing nothing, for a concave mesh on a dynamic body.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    /// Takes `mesh` with collision data already baked from it (by BakeMeshShape); falls back to
    /// baking at once when `baked` is null or was made from another mesh or for the other
    /// convexity. Same error as above.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<const BakedMeshShape> baked);

    /// The collision data in use, or null without a mesh (or while its bake is under way).
    const std::shared_ptr<const BakedMeshShape>& bakedShape() const { return baked_; }
    /// Its mesh's bake runs on another thread and has not been handed over yet.
    bool waitingForShape() const { return pending_ != nullptr; }

    ColliderShapeDesc DescribeShape() const override;

    static void Reflect(auto& r) {
        Collider::Reflect(r);
        r.Field("sharedMesh", &MeshCollider::sharedMesh_);
        r.Field("convex", &MeshCollider::convex_);
    }

private:
    bool Matches(const BakedMeshShape* baked) const;
    void CheckAllowed(bool convex, const Mesh* mesh) const;
    /// Bakes (or takes the shared bake of) the mesh at once, dropping a bake under way.
    void BakeNow() const;
    /// Brings baked_ up to the mesh and convex flag: at once, or by a bake on another thread.
    void TakeUpMesh() const;

    std::shared_ptr<Mesh> sharedMesh_;
    bool convex_ = false;
    // Run-time state, not copied by templates: a copy takes its mesh's bake when it first
    // needs it.
    mutable std::shared_ptr<const BakedMeshShape> baked_;
    mutable std::shared_ptr<const PendingBake> pending_;  // of sharedMesh_ and convex_
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::MeshCollider);
