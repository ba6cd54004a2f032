/*
 * Sorts vertex indexes into boxes, either as a single chunk or as octants that are cut further.
 * BuildChunks hands each vertex to at most one octant, then gives the crowded octants to
 * SplitChunk, which calls itself for as long as NeedsSplit agrees. The same vertex span must go
 * all the way down, because chunks hold indexes into it and not positions. A requested stop can
 * leave SplitChunk's list incomplete, so BuildChunks then drops the whole result.
 */
#include "game/deform/chunking.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <utility>

namespace MeshDeformer {
namespace {

float LongestSide(const glm::vec3& size) {
    return std::fmax(std::fabs(size.x), std::fmax(std::fabs(size.y), std::fabs(size.z)));
}

void Append(std::vector<DeformChunk>& to, std::vector<DeformChunk>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

// If all points share one place the box and the floor are both 0, and NeedsSplit still refuses,
// since 0 is not above 0.
float MinSplitSize(const engine::Bounds& grownBox) { return LongestSide(grownBox.size) * 1e-5f; }

bool NeedsSplit(const DeformChunk& chunk, const ChunkingSettings& settings) {
    // The count is compared as a signed number, so a negative limit stays below it instead of
    // turning into a huge unsigned one.
    if (static_cast<std::int64_t>(chunk.vertexIndexes.size()) <= settings.maxVertsPerChunk)
        return false;
    const float longest = LongestSide(chunk.chunkBounds.size);
    // Written so that NaN and infinite boxes are never split either.
    return std::isfinite(longest) && longest > settings.minSplitSize;
}

std::vector<DeformChunk> SplitChunk(const DeformChunk& chunk, std::span<const glm::vec3> vertices,
                                    const ChunkingSettings& settings, std::stop_token stop) {
    const glm::vec3 size = chunk.chunkBounds.size;
    int axis = 0;
    float largest = -1.0f;
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(size[c]) > largest) {
            largest = std::fabs(size[c]);
            axis = c;
        }
    }
    const float length = size[axis];

    // The other two sides stay whole. For a side of 18 centred on 0, each half is 10 long with
    // centres at 4.5 and -4.5: the first covers -0.5 to 9.5, the second -9.5 to 0.5.
    glm::vec3 halfSize = size;
    halfSize[axis] = length / 1.8f;
    glm::vec3 firstCenter = chunk.chunkBounds.center;
    firstCenter[axis] += length * 0.25f;
    glm::vec3 secondCenter = firstCenter;
    secondCenter[axis] += length * -0.5f;

    DeformChunk first;
    DeformChunk second;
    first.chunkBounds = engine::Bounds(firstCenter, halfSize);
    second.chunkBounds = engine::Bounds(secondCenter, halfSize);
    for (int index : chunk.vertexIndexes) {
        // Only the first half is tested: whatever it does not hold is the second half's.
        if (first.chunkBounds.Contains(vertices[static_cast<std::size_t>(index)]))
            first.vertexIndexes.push_back(index);
        else
            second.vertexIndexes.push_back(index);
    }

    // Decided once, before the recursion. After a stop, a half that is over the limit is neither
    // kept nor cut, so its vertices are absent from the result.
    const bool splitFirst = NeedsSplit(first, settings);
    const bool splitSecond = NeedsSplit(second, settings);
    std::vector<DeformChunk> firstPieces;
    std::vector<DeformChunk> secondPieces;
    if (splitFirst && !stop.stop_requested())
        firstPieces = SplitChunk(first, vertices, settings, stop);
    if (splitSecond && !stop.stop_requested())
        secondPieces = SplitChunk(second, vertices, settings, stop);

    std::vector<DeformChunk> result;
    if (!splitFirst && !first.vertexIndexes.empty()) result.push_back(std::move(first));
    if (!splitSecond && !second.vertexIndexes.empty()) result.push_back(std::move(second));
    Append(result, std::move(firstPieces));
    Append(result, std::move(secondPieces));
    return result;
}

std::optional<std::vector<DeformChunk>> BuildChunks(const engine::Bounds& box,
                                                    std::span<const glm::vec3> vertices,
                                                    int maxVertsPerChunk, std::stop_token stop) {
    const engine::Bounds grown(box.center, box.size * 1.01f);
    const glm::vec3 octantSize = grown.size * 0.5f;
    // Centre of the (+x+y+z) octant. For a grown box of side 8 around 0 the octants are 4 wide,
    // and this gives 0 + 4 - 2 = 2 on each axis.
    glm::vec3 center = grown.center + grown.size * 0.5f - octantSize * 0.5f;

    // Not yet taken vertices, ascending. Each octant compacts it in place (keeping the order),
    // which takes exactly the vertices that erasing them one by one would.
    std::vector<int> remaining(vertices.size());
    std::iota(remaining.begin(), remaining.end(), 0);

    std::vector<DeformChunk> octants;
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            for (int z = 0; z < 2; ++z) {
                if (stop.stop_requested()) return std::nullopt;
                DeformChunk chunk;
                chunk.chunkBounds = engine::Bounds(center, octantSize);
                // Never passes the position being read, so a write cannot overwrite an index that
                // is still to be tested.
                std::size_t kept = 0;
                for (int index : remaining) {
                    if (chunk.chunkBounds.Contains(vertices[static_cast<std::size_t>(index)]))
                        chunk.vertexIndexes.push_back(index);
                    else
                        remaining[kept++] = index;
                }
                remaining.resize(kept);
                // Empty octants get no entry, so a chunk's number does not tell which octant it
                // came from.
                if (!chunk.vertexIndexes.empty()) octants.push_back(std::move(chunk));
                center.z -= octantSize.z;
            }
            center.y -= octantSize.y;
            // Two steps down took z from 2 to -6 in the example above; adding 8 brings it back to
            // 2 for the next row.
            center.z += octantSize.z * 2.0f;
        }
        center.x -= octantSize.x;
        center.y += octantSize.y * 2.0f;
    }

    const ChunkingSettings settings{maxVertsPerChunk, MinSplitSize(grown)};
    std::vector<DeformChunk> chunks;
    std::vector<DeformChunk> pieces;
    for (DeformChunk& chunk : octants) {
        if (stop.stop_requested()) return std::nullopt;
        if (NeedsSplit(chunk, settings))
            Append(pieces, SplitChunk(chunk, vertices, settings, stop));
        else
            chunks.push_back(std::move(chunk));
    }
    // Catches a stop that came during the last SplitChunk, whose partial list must not be returned
    // as a full one.
    if (stop.stop_requested()) return std::nullopt;
    Append(chunks, std::move(pieces));
    return chunks;
}

// With no vertices this still returns one chunk, an empty one, whereas BuildChunks returns an
// empty list.
std::vector<DeformChunk> SingleChunk(const engine::Bounds& box, std::size_t vertexCount) {
    DeformChunk chunk;
    chunk.chunkBounds = box;
    chunk.vertexIndexes.resize(vertexCount);
    std::iota(chunk.vertexIndexes.begin(), chunk.vertexIndexes.end(), 0);
    return {std::move(chunk)};
}

// Entry i of each of the six arrays belongs to chunk i, so the boxes must be packed again when the
// list changes.
ChunkBoxes PackBoxes(std::span<const DeformChunk> chunks) {
    ChunkBoxes boxes;
    for (int axis = 0; axis < 3; ++axis) {
        boxes.lo[axis].reserve(chunks.size());
        boxes.hi[axis].reserve(chunks.size());
    }
    for (const DeformChunk& chunk : chunks) {
        const glm::vec3 lo = chunk.chunkBounds.min(), hi = chunk.chunkBounds.max();
        for (int axis = 0; axis < 3; ++axis) {
            boxes.lo[axis].push_back(lo[axis]);
            boxes.hi[axis].push_back(hi[axis]);
        }
    }
    return boxes;
}

}  // namespace MeshDeformer
