#include "engine/deform/chunking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <iterator>
#include <limits>
#include <numeric>
#include <utility>

#include "engine/core/finite.h"

namespace MeshDeformer {
namespace {

// The split axis: the longest side, ties to the earlier axis (x, then y, then z).
int SplitAxis(const glm::vec3& size) {
    int axis = 0;
    float largest = -1.0f;
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(size[c]) > largest) {
            largest = std::fabs(size[c]);
            axis = c;
        }
    }
    return axis;
}

// The box of the finite vertices (a zero box when there are none).
engine::Bounds FiniteBox(std::span<const glm::vec3> vertices) {
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (const glm::vec3& v : vertices) {
        if (!engine::IsFinite(v)) continue;
        lo = any ? glm::min(lo, v) : v;
        hi = any ? glm::max(hi, v) : v;
        any = true;
    }
    return engine::Bounds::FromMinMax(lo, hi);
}

void Append(std::vector<DeformChunk>& to, std::vector<DeformChunk>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Few enough for the leaf's own tests to cost less than another level of nodes.
constexpr int kChunksPerLeaf = 8;

// Builds the node for the chunks order[begin, end) at nodes[at], and below it: halves at the
// median of the box centres along their widest spread. `centres` holds lo + hi per chunk (NaN
// replaced by 0 so that the ordering stays a strict one).
void BuildBoxTree(ChunkBoxes& boxes, const std::array<std::vector<float>, 3>& centres,
                  std::vector<int>& order, std::size_t at, int begin, int end) {
    ChunkBoxes::Node node;
    node.lo.fill(std::numeric_limits<float>::infinity());
    node.hi.fill(-std::numeric_limits<float>::infinity());
    glm::vec3 low(std::numeric_limits<float>::infinity()), high(-low);
    for (int i = begin; i < end; ++i) {
        const auto number = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
        for (int axis = 0; axis < 3; ++axis) {
            node.lo[axis] = std::min(node.lo[axis], boxes.lo[axis][number]);
            node.hi[axis] = std::max(node.hi[axis], boxes.hi[axis][number]);
            low[axis] = std::min(low[axis], centres[axis][number]);
            high[axis] = std::max(high[axis], centres[axis][number]);
        }
    }
    if (end - begin <= kChunksPerLeaf) {
        node.first = begin;
        node.count = end - begin;
        boxes.nodes[at] = node;
        return;
    }
    const glm::vec3 spread = high - low;  // infinite at worst, never NaN
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0
                     : spread.y >= spread.z                       ? 1
                                                                  : 2;
    const int middle = begin + (end - begin) / 2;
    const std::vector<float>& key = centres[axis];
    std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                     [&key](int a, int b) {
                         return key[static_cast<std::size_t>(a)] < key[static_cast<std::size_t>(b)];
                     });
    node.first = static_cast<std::int32_t>(boxes.nodes.size());
    boxes.nodes[at] = node;
    boxes.nodes.resize(boxes.nodes.size() + 2);
    BuildBoxTree(boxes, centres, order, static_cast<std::size_t>(node.first), begin, middle);
    BuildBoxTree(boxes, centres, order, static_cast<std::size_t>(node.first) + 1, middle, end);
}

}  // namespace

bool NeedsSplit(const DeformChunk& chunk, std::span<const glm::vec3> vertices,
                int maxVertsPerChunk) {
    // A limit of 0 or below would ask for chunks of no vertex, which no split can give.
    if (static_cast<std::int64_t>(chunk.vertexIndexes.size()) <= std::max(maxVertsPerChunk, 1))
        return false;
    // Written so that NaN lengths stop too: a cut that does not shorten the box repeats forever.
    const float length = chunk.chunkBounds.size[SplitAxis(chunk.chunkBounds.size)];
    if (!(std::fabs(length / 1.8f) < std::fabs(length))) return false;
    // Halving boxes never parts vertices that share one position.
    const glm::vec3& first = vertices[static_cast<std::size_t>(chunk.vertexIndexes.front())];
    for (int index : chunk.vertexIndexes)
        if (vertices[static_cast<std::size_t>(index)] != first) return true;
    return false;
}

std::vector<DeformChunk> SplitChunk(const DeformChunk& chunk, std::span<const glm::vec3> vertices,
                                    int maxVertsPerChunk, std::stop_token stop) {
    const glm::vec3 size = chunk.chunkBounds.size;
    const int axis = SplitAxis(size);
    const float length = size[axis];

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

    const bool splitFirst = NeedsSplit(first, vertices, maxVertsPerChunk);
    const bool splitSecond = NeedsSplit(second, vertices, maxVertsPerChunk);
    std::vector<DeformChunk> firstPieces;
    std::vector<DeformChunk> secondPieces;
    if (splitFirst && !stop.stop_requested())
        firstPieces = SplitChunk(first, vertices, maxVertsPerChunk, stop);
    if (splitSecond && !stop.stop_requested())
        secondPieces = SplitChunk(second, vertices, maxVertsPerChunk, stop);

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
    // One infinite vertex makes the mesh's box infinite, and no octant of that holds anything.
    const engine::Bounds finite =
        engine::IsFinite(box.center) && engine::IsFinite(box.size) ? box : FiniteBox(vertices);
    const engine::Bounds grown(finite.center, finite.size * 1.01f);
    const glm::vec3 octantSize = grown.size * 0.5f;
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
                std::size_t kept = 0;
                for (int index : remaining) {
                    if (chunk.chunkBounds.Contains(vertices[static_cast<std::size_t>(index)]))
                        chunk.vertexIndexes.push_back(index);
                    else
                        remaining[kept++] = index;
                }
                remaining.resize(kept);
                if (!chunk.vertexIndexes.empty()) octants.push_back(std::move(chunk));
                center.z -= octantSize.z;
            }
            center.y -= octantSize.y;
            center.z += octantSize.z * 2.0f;
        }
        center.x -= octantSize.x;
        center.y += octantSize.y * 2.0f;
    }

    std::vector<DeformChunk> chunks;
    std::vector<DeformChunk> pieces;
    for (DeformChunk& chunk : octants) {
        if (stop.stop_requested()) return std::nullopt;
        if (NeedsSplit(chunk, vertices, maxVertsPerChunk))
            Append(pieces, SplitChunk(chunk, vertices, maxVertsPerChunk, stop));
        else
            chunks.push_back(std::move(chunk));
    }
    if (stop.stop_requested()) return std::nullopt;
    Append(chunks, std::move(pieces));
    return chunks;
}

std::vector<DeformChunk> SingleChunk(const engine::Bounds& box, std::size_t vertexCount) {
    DeformChunk chunk;
    chunk.chunkBounds = box;
    chunk.vertexIndexes.resize(vertexCount);
    std::iota(chunk.vertexIndexes.begin(), chunk.vertexIndexes.end(), 0);
    return {std::move(chunk)};
}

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

    std::array<std::vector<float>, 3> centres;
    for (int axis = 0; axis < 3; ++axis) centres[axis].resize(chunks.size());
    std::vector<int> order;
    order.reserve(chunks.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        bool hasNaN = false;
        for (int axis = 0; axis < 3; ++axis) {
            hasNaN = hasNaN || std::isnan(boxes.lo[axis][i]) || std::isnan(boxes.hi[axis][i]);
            const float centre = boxes.lo[axis][i] + boxes.hi[axis][i];  // NaN for -inf .. inf
            centres[axis][i] = std::isnan(centre) ? 0.0f : centre;
        }
        if (!hasNaN) order.push_back(static_cast<int>(i));
    }
    // A median split halves the count at every level: about two nodes per leaf, all told.
    if (order.empty()) return boxes;  // nothing a search could meet: no tree
    boxes.nodes.reserve(2 * (order.size() / kChunksPerLeaf + 1));
    boxes.nodes.resize(1);
    BuildBoxTree(boxes, centres, order, 0, 0, static_cast<int>(order.size()));
    boxes.leafBoxes.reserve(order.size());
    for (int number : order) {
        ChunkBoxes::LeafBox box;
        box.number = number;
        for (int axis = 0; axis < 3; ++axis) {
            box.lo[axis] = boxes.lo[axis][static_cast<std::size_t>(number)];
            box.hi[axis] = boxes.hi[axis][static_cast<std::size_t>(number)];
        }
        boxes.leafBoxes.push_back(box);
    }
    return boxes;
}

}  // namespace MeshDeformer
