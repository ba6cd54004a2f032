#pragma once
// Dividing a mesh's vertices into spatial chunks, so that a dent visits only the vertices near
// it. Pure functions over a copy of the positions: they run on the set-up thread or the main
// thread alike and touch nothing but their arguments.
//
// The octant pass and the split rule are kept exactly as the deformer has always done them
// (the order of the chunks and which chunk a vertex on a shared face goes to are visible to
// callers through the chunk numbers that ChangedChunks records).

#include <cstddef>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "engine/core/bounds.h"
#include "game/deform/deform_chunk.h"

namespace MeshDeformer {

struct ChunkingSettings {
    /// A chunk with more vertices than this is split.
    int maxVertsPerChunk = 100;
    /// A chunk whose box's longest side is not above this is never split, however many
    /// vertices it holds. Halving boxes cannot separate vertices that share one position, so
    /// without a floor the split would recurse until the floats run out (and then forever).
    float minSplitSize = 0.0f;
};

/// The floor for a set-up inside `grownBox`: a hundred-thousandth of its longest side. Far
/// above float resolution near the box, and reached after at most about 55 nested splits.
float MinSplitSize(const engine::Bounds& grownBox);

/// Whether `chunk` is over the limit and its box is still large enough to be split.
bool NeedsSplit(const DeformChunk& chunk, const ChunkingSettings& settings);

/// Cuts `chunk` along its longest axis (ties: x, then y, then z) into two halves of
/// L / 1.8 each, overlapping around the middle; a vertex goes to the first half when the
/// first half's box holds it (faces count), otherwise to the second half. Halves over the
/// limit are cut again and replaced by their pieces; empty halves are dropped. Order: the
/// halves kept (first, second), then the pieces of the first, then those of the second.
/// `vertices` are the positions the vertex indexes point into. Returns early (with an
/// incomplete list) once `stop` is requested.
std::vector<DeformChunk> SplitChunk(const DeformChunk& chunk, std::span<const glm::vec3> vertices,
                                    const ChunkingSettings& settings, std::stop_token stop = {});

/// The chunked set-up inside `box` (the mesh's bounding box): the box grown by 1 %, its eight
/// octants visited (+x+y+z), (+x+y-z), (+x-y+z), ... (-x-y-z), each taking the not yet taken
/// vertices it holds (faces count, so a vertex on a shared face goes to the earlier octant);
/// then the octants over the limit replaced by their pieces, which go to the end of the list.
/// Vertices outside the grown box belong to no chunk. Returns nothing once `stop` is requested.
std::optional<std::vector<DeformChunk>> BuildChunks(const engine::Bounds& box,
                                                    std::span<const glm::vec3> vertices,
                                                    int maxVertsPerChunk,
                                                    std::stop_token stop = {});

/// The unchunked list: one chunk with `box` holding vertices 0 .. vertexCount - 1.
std::vector<DeformChunk> SingleChunk(const engine::Bounds& box, std::size_t vertexCount);

/// The packed box corners of `chunks`, for ChunksInRange.
ChunkBoxes PackBoxes(std::span<const DeformChunk> chunks);

}  // namespace MeshDeformer
