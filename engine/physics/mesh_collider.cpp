#include "engine/physics/mesh_collider.h"

#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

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

void MeshCollider::BakeNow() const {
    pending_.reset();
    baked_ = sharedMesh_ ? MeshBakeCache::Shared().Get(sharedMesh_, convex_) : nullptr;
}

void MeshCollider::TakeUpMesh() const {
    if (!sharedMesh_) {
        baked_.reset();
        pending_.reset();
        return;
    }
    if (Matches(baked_.get())) return;
    if (pending_ &&
        (pending_->meshId() != sharedMesh_->GetInstanceID() || pending_->convex() != convex_))
        pending_.reset();
    // Objects there before the first frame collide from the first step; a replay wants the
    // shape on the same frame on every machine.
    const Scene& s = scene();
    if (s.frameIndex() == 0 || s.backgroundWorkInFrame()) {
        BakeNow();
        return;
    }
    if (!pending_) {
        MeshBakeCache::Found found = MeshBakeCache::Shared().GetOrStart(sharedMesh_, convex_);
        if (found.ready) {
            baked_ = std::move(found.shape);
            return;
        }
        pending_ = std::move(found.pending);
    }
    if (pending_->ready()) {
        baked_ = pending_->shape();
        pending_.reset();
    }
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    CheckAllowed(convex, sharedMesh_.get());
    convex_ = convex;
    BakeNow();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    SetSharedMesh(std::move(mesh), nullptr);
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh,
                                 std::shared_ptr<const BakedMeshShape> baked) {
    CheckAllowed(convex_, mesh.get());
    sharedMesh_ = std::move(mesh);
    if (Matches(baked.get())) {
        pending_.reset();
        baked_ = std::move(baked);
    } else {
        BakeNow();
    }
}

ColliderShapeDesc MeshCollider::DescribeShape() const {
    // A template copy has the mesh but not its bake.
    TakeUpMesh();
    ColliderShapeDesc desc;
    // A mesh with nothing to build from has no shape, as without a mesh.
    if (!baked_ && !pending_) return desc;
    // While the bake is under way the kind is known but there is no shape to build: the
    // collider stays out of the world, yet a concave one is still refused by a dynamic body.
    desc.kind =
        convex_ ? ColliderShapeDesc::Kind::ConvexMesh : ColliderShapeDesc::Kind::TriangleMesh;
    desc.baked = baked_;
    return desc;
}

}  // namespace engine
