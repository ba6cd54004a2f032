/*
 * Keeps a collider's baked collision data in step with its mesh and convex flag, and describes the
 * resulting shape to the physics world. Both setters run the concave check first, since it throws
 * before a member has changed, then store the setting and bake on the calling thread unless a
 * fitting bake came along. DescribeShape repeats the match test, so a collider whose fields were
 * filled without the setters still gets its bake.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/physics_world.h"

namespace engine {

// The mesh's version is not compared: a bake made before a vertex edit still matches.
bool MeshCollider::Matches(const BakedMeshShape* baked) const {
    return baked && sharedMesh_ && baked->meshId == sharedMesh_->GetInstanceID() &&
           baked->convex == convex_;
}

void MeshCollider::CheckAllowed(bool convex, const Mesh* mesh) const {
    // Only a live collider is part of a body; an idle one is checked when it comes alive.
    if (world()) world()->CheckConcave(*this, mesh && !convex);
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    CheckAllowed(convex, sharedMesh_.get());
    convex_ = convex;
    baked_ = sharedMesh_ ? BakeMeshShape(MakeBakeInput(*sharedMesh_, convex_)) : nullptr;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    SetSharedMesh(std::move(mesh), nullptr);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh,
                                 std::shared_ptr<const BakedMeshShape> baked) {
    CheckAllowed(convex_, mesh.get());
    sharedMesh_ = std::move(mesh);
    // Must follow the assignment above, because Matches compares with sharedMesh_. With a null
    // mesh nothing matches, so a bake handed in is dropped.
    if (!Matches(baked.get()))
        baked = sharedMesh_ ? BakeMeshShape(MakeBakeInput(*sharedMesh_, convex_)) : nullptr;
    baked_ = std::move(baked);
}

ColliderShapeDesc MeshCollider::DescribeShape() const {
    // A template copy has the mesh but not its bake.
    if (sharedMesh_ && !Matches(baked_.get()))
        baked_ = BakeMeshShape(MakeBakeInput(*sharedMesh_, convex_));
    if (!sharedMesh_) baked_ = nullptr;
    ColliderShapeDesc desc;
    // Also reached when the mesh had nothing to bake; the caller then gets a default description.
    if (!baked_) return desc;
    desc.kind =
        convex_ ? ColliderShapeDesc::Kind::ConvexMesh : ColliderShapeDesc::Kind::TriangleMesh;
    desc.baked = baked_;
    return desc;
}

}  // namespace engine
