/*
 * Hands out GPU buffers by mesh id, refills them when the versions differ, and drops at EndFrame
 * the entries that Acquire has not marked since the last sweep.
 */
#include "engine/render/gpu_mesh_cache.h"

#include <iterator>

#include "engine/mesh/mesh.h"

namespace engine {

const MeshBuffers& GpuMeshCache::Acquire(const Mesh& mesh) {
    // Adding an entry may rehash the map but does not move its elements, so references handed out
    // earlier stay valid.
    auto [it, added] = entries_.try_emplace(mesh.GetInstanceID());
    Entry& entry = it->second;
    if (added || entry.buffers.uploadedVersion() != mesh.version()) {
        entry.buffers.Upload(mesh);
        ++uploads_;
    }
    entry.used = true;
    return entry.buffers;
}

void GpuMeshCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void GpuMeshCache::Abandon() {
    // With the names zeroed first, the destructors that clear() runs make no GL calls.
    for (auto& [id, entry] : entries_) entry.buffers.Abandon();
    entries_.clear();
}

}  // namespace engine
