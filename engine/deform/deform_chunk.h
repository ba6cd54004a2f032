#pragma once
// The deformer's records: a spatial chunk of vertices, the chunks one deformation visited, and
// a whole chunk list as one set-up publishes it.

#include <array>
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

    friend bool operator==(const DeformChunk&, const DeformChunk&) = default;
};

/// The chunks one deformation visited. Despite the field's name it holds chunk numbers, that
/// is positions in the chunk list that was current when the deformation was asked for.
struct ChangedChunks {
    std::vector<int> vertexIndexes;
};

/// The chunks' box corners (chunkBounds.min() and max()) axis by axis, and a tree over them so
/// that finding the chunks a search box meets does not test every chunk.
struct ChunkBoxes {
    std::array<std::vector<float>, 3> lo;
    std::array<std::vector<float>, 3> hi;

    /// A node of the tree: the box around its chunks' boxes; a leaf holds the `count` chunks
    /// leafBoxes[first ..], an inner node (count 0) has its two children at nodes[first] and
    /// nodes[first + 1].
    struct Node {
        std::array<float, 3> lo;
        std::array<float, 3> hi;
        std::int32_t first = 0;
        std::int32_t count = 0;
    };
    /// Root first. Empty when the boxes were packed by hand: then every chunk is tested. Boxes
    /// with a NaN corner are left out, as no search box meets them.
    std::vector<Node> nodes;
    /// The chunks' boxes again, leaf by leaf, so that a leaf's tests read one run of memory.
    struct LeafBox {
        std::array<float, 3> lo;
        std::array<float, 3> hi;
        int number = 0;  ///< of the chunk
    };
    std::vector<LeafBox> leafBoxes;
};

/// The result of one chunk set-up. Immutable once published; `generation` orders set-ups so
/// that a late result of an older one can never replace a newer one.
struct ChunkList {
    std::uint64_t generation = 0;
    std::vector<DeformChunk> chunks;
    ChunkBoxes boxes;  ///< of `chunks`, same order
};

}  // namespace MeshDeformer
