#include "engine/deform/chunk_list_cache.h"

#include <iterator>
#include <utility>

namespace MeshDeformer {

ChunkListCache& ChunkListCache::Shared() {
    static ChunkListCache cache;
    return cache;
}

std::shared_ptr<const ChunkList> ChunkListCache::Find(const Key& key) {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(IndexOf(key));
    if (it == entries_.end()) return nullptr;
    // Identity numbers are never reused, but the weak reference is what says it is this mesh.
    const std::shared_ptr<const engine::Mesh> alive = it->second.mesh.lock();
    if (!alive || alive != key.mesh.lock()) return nullptr;
    return it->second.list;
}

void ChunkListCache::Store(const Key& key, std::shared_ptr<const ChunkList> list) {
    if (!list || key.mesh.expired()) return;
    const std::lock_guard lock(mutex_);
    DropDeadMeshes();
    const auto [it, added] = entries_.try_emplace(IndexOf(key), Entry{key.mesh, std::move(list)});
    if (added) ++stored_;
}

std::size_t ChunkListCache::size() {
    const std::lock_guard lock(mutex_);
    DropDeadMeshes();
    return entries_.size();
}

std::uint64_t ChunkListCache::stored() const {
    const std::lock_guard lock(mutex_);
    return stored_;
}

void ChunkListCache::DropDeadMeshes() {
    std::erase_if(entries_, [](const auto& item) { return item.second.mesh.expired(); });
}

}  // namespace MeshDeformer
