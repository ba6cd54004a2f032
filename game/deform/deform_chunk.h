#pragma once
// The deformer's records: a spatial chunk of vertices, the chunks one deformation visited, and
// a whole chunk list as one set-up publishes it.

#include <cstdint>
#include <vector>

#include "engine/core/bounds.h"

namespace MeshDeformer {

/// A box of the mesh and the vertices that fell into it when the chunks were built.
struct DeformChunk {
    /// Positions in MeshDeformer::currentVertices, ascending.
    std::vector<int> vertexIndexes;
    /// Mesh-local space.
    engine::Bounds chunkBounds;
};

/// The chunks one deformation visited. Despite the field's name it holds chunk numbers, that
/// is positions in the chunk list that was current when the deformation was asked for.
struct ChangedChunks {
    std::vector<int> vertexIndexes;
};

/// The result of one chunk set-up. Immutable once published; `generation` orders set-ups so
/// that a late result of an older one can never replace a newer one.
struct ChunkList {
    std::uint64_t generation = 0;
    std::vector<DeformChunk> chunks;
};

}  // namespace MeshDeformer
