/*
 * Copies a mesh's positions and triangles when the lookup by mesh and version misses, and hands
 * later callers that same copy.
 */
#include "engine/deform/undented_mesh_cache.h"

#include "engine/mesh/mesh.h"

namespace MeshDeformer {

UndentedMeshCache& UndentedMeshCache::Shared() {
    static UndentedMeshCache cache;
    return cache;
}

std::shared_ptr<const UndentedMesh> UndentedMeshCache::Get(
    const std::shared_ptr<const engine::Mesh>& mesh) {
    if (!mesh) return nullptr;
    if (const auto* kept = entries_.Find(mesh, mesh->version(), {})) return *kept;
    auto data =
        std::make_shared<const UndentedMesh>(UndentedMesh{mesh->vertices(), mesh->triangles()});
    // Filed under the version the lookup compares, so the next call hits.
    entries_.Keep(mesh, mesh->GetInstanceID(), mesh->version(), {}, data);
    ++copies_;
    return data;
}

}  // namespace MeshDeformer
