/*
 * Keeps a shared mesh and a lazily made private copy, which setting a new shared mesh drops.
 */
#include "engine/mesh/mesh_filter.h"

namespace engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ownMesh_.reset();
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!ownMesh_ && sharedMesh_) ownMesh_ = std::make_shared<Mesh>(*sharedMesh_);
    return ownMesh_ ? ownMesh_ : sharedMesh_;
}

}  // namespace engine
