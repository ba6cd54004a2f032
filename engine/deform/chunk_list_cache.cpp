/*
 * Serves finished chunk lists out of one map, with a single mutex around every access to the map
 * and its counter. Lists leave as shared pointers, so a caller's list outlives its entry.
 */
#include "engine/deform/chunk_list_cache.h"

#include <utility>

namespace MeshDeformer {

ChunkListCache& ChunkListCache::Shared() {
    static ChunkListCache cache;
    return cache;
}

std::shared_ptr<const ChunkList> ChunkListCache::Find(const Key& key) {
    // Locked before the mutex and so released after it: should this be the mesh's last owner, its
    // destructor runs outside the lock.
    const std::shared_ptr<const engine::Mesh> mesh = key.mesh.lock();
    const std::lock_guard lock(mutex_);
    const std::shared_ptr<const ChunkList>* list =
        entries_.Find(mesh, key.version, ChunkingOf(key));
    return list ? *list : nullptr;
}

void ChunkListCache::Store(const Key& key, std::shared_ptr<const ChunkList> list) {
    if (!list || key.mesh.expired()) return;
    const std::lock_guard lock(mutex_);
    if (entries_.Keep(key.mesh, key.meshId, key.version, ChunkingOf(key), std::move(list)))
        ++stored_;
}

std::size_t ChunkListCache::size() {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

std::uint64_t ChunkListCache::stored() const {
    const std::lock_guard lock(mutex_);
    return stored_;
}

}  // namespace MeshDeformer
