#pragma once
// Chunk lists shared between deformers of one mesh: every copy of a template carries the same
// body mesh, so the first deformer to chunk it builds the list and the others take it, and a
// copy's first dent needs no set-up of its own.
//
// An entry is keyed by the shared mesh's identity, its version and the chunking settings; it
// holds the mesh weakly, so a mesh that dies frees its entry (at the next store), and a write to
// the mesh (a new version) leaves the old entry unused until a list of the new one replaces it. A
// list is immutable once stored. Any thread: a background set-up stores what it built.

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/deform/deform_chunk.h"
#include "engine/mesh/mesh_keyed_map.h"

namespace MeshDeformer {

class ChunkListCache {
public:
    /// The cache the deformers share.
    static ChunkListCache& Shared();

    /// What an entry is for: the undented mesh and how it is chunked.
    struct Key {
        std::weak_ptr<const engine::Mesh> mesh;
        std::uint64_t meshId = 0;
        std::uint64_t version = 0;
        bool useChunking = true;
        int maxVertsPerChunk = 0;
    };

    /// The list stored for `key`, or null.
    std::shared_ptr<const ChunkList> Find(const Key& key);
    /// Keeps `list` for `key` unless one is kept already. A dead mesh's key is not kept.
    void Store(const Key& key, std::shared_ptr<const ChunkList> list);

    /// Entries of meshes still alive.
    std::size_t size();
    /// Lists stored so far (each one a set-up that was built): for tests and benchmarks.
    std::uint64_t stored() const;

private:
    using Chunking = std::pair<bool, int>;  // useChunking, maxVertsPerChunk
    static Chunking ChunkingOf(const Key& key) { return {key.useChunking, key.maxVertsPerChunk}; }

    mutable std::mutex mutex_;
    engine::MeshKeyedMap<Chunking, std::shared_ptr<const ChunkList>> entries_;
    std::uint64_t stored_ = 0;
};

}  // namespace MeshDeformer
