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
#include "engine/deform/deform_chunk.h"

namespace MeshDeformer {

/// Whether `chunk` is to be split: it holds more than `maxVertsPerChunk` vertices (a limit
/// below 1 counts as 1) and some cut could still part them. No cut parts vertices that all
/// share one position, and none shrinks a box whose longest side no longer gets shorter when
/// divided in float (zero, the smallest subnormals, infinite or NaN): such a chunk stays whole.
bool NeedsSplit(const DeformChunk& chunk, std::span<const glm::vec3> vertices,
                int maxVertsPerChunk);

/// Cuts `chunk` along its longest axis (ties: x, then y, then z) into two halves of
/// L / 1.8 each, overlapping around the middle; a vertex goes to the first half when the
/// first half's box holds it (faces count), otherwise to the second half. Halves that
/// NeedsSplit are cut again and replaced by their pieces; empty halves are dropped. Order: the
/// halves kept (first, second), then the pieces of the first, then those of the second.
/// `vertices` are the positions the vertex indexes point into. Returns early (with an
/// incomplete list) once `stop` is requested. A `maxVertsPerChunk` below 1 counts as 1.
std::vector<DeformChunk> SplitChunk(const DeformChunk& chunk, std::span<const glm::vec3> vertices,
                                    int maxVertsPerChunk, std::stop_token stop = {});

/// The chunked set-up inside `box` (the mesh's bounding box): the box grown by 1 %, its eight
/// octants visited (+x+y+z), (+x+y-z), (+x-y+z), ... (-x-y-z), each taking the not yet taken
/// vertices it holds (faces count, so a vertex on a shared face goes to the earlier octant);
/// then the octants over the limit replaced by their pieces, which go to the end of the list.
/// Vertices outside the grown box belong to no chunk. A box that is not finite (the box of a
/// mesh with an infinite vertex) is replaced by the box of the finite vertices, so that they
/// are still chunked; infinite and NaN vertices belong to no chunk. A `maxVertsPerChunk`
/// below 1 counts as 1. Returns nothing once `stop` is requested.
std::optional<std::vector<DeformChunk>> BuildChunks(const engine::Bounds& box,
                                                    std::span<const glm::vec3> vertices,
                                                    int maxVertsPerChunk,
                                                    std::stop_token stop = {});

/// The unchunked list: one chunk with `box` holding vertices 0 .. vertexCount - 1.
std::vector<DeformChunk> SingleChunk(const engine::Bounds& box, std::size_t vertexCount);

/// The packed box corners of `chunks`, for ChunksInRange.
ChunkBoxes PackBoxes(std::span<const DeformChunk> chunks);

}  // namespace MeshDeformer
