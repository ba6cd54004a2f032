#include "engine/deform/undented_mesh_cache.h"

#include <iterator>

#include "engine/mesh/mesh.h"

namespace MeshDeformer {

UndentedMeshCache& UndentedMeshCache::Shared() {
    static UndentedMeshCache cache;
    return cache;
}

std::shared_ptr<const UndentedMesh> UndentedMeshCache::Get(
    const std::shared_ptr<const engine::Mesh>& mesh) {
    if (!mesh) return nullptr;
    const auto it = entries_.find(mesh->GetInstanceID());
    if (it != entries_.end() && it->second.mesh.lock() == mesh &&
        it->second.version == mesh->version())
        return it->second.data;
    std::erase_if(entries_, [](const auto& item) { return item.second.mesh.expired(); });
    auto data =
        std::make_shared<const UndentedMesh>(UndentedMesh{mesh->vertices(), mesh->triangles()});
    entries_[mesh->GetInstanceID()] = Entry{mesh, mesh->version(), data};
    ++copies_;
    return data;
}

}  // namespace MeshDeformer
