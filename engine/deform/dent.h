#pragma once
// The arithmetic of one dent, shared by the deformation routine and the benchmarks. Pure;
// mesh-local space throughout.
//
// A dent is a point and a deformation vector D of length L: a vertex at distance d < L from
// the point moves by D * (1 - d / L); at L or farther it stays. L is both the depth at the
// centre and the radius.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <span>
#include <vector>

#include "engine/deform/deform_chunk.h"

namespace MeshDeformer {

/// Ascending numbers of the chunks whose box overlaps or touches the search cube: centred on
/// `localPoint`, edges 2.1 * `length` (it reaches a little beyond the dent's radius). `boxes`
/// are the chunks' packed boxes (PackBoxes); the test is engine::Bounds::Intersects.
std::vector<int> ChunksInRange(const ChunkBoxes& boxes, const glm::vec3& localPoint, float length);

/// The same numbers into `numbers` (cleared first), which keeps its storage from call to call.
void ChunksInRange(const ChunkBoxes& boxes, const glm::vec3& localPoint, float length,
                   std::vector<int>& numbers);

/// Moves `position` for the dent at `localPoint` with `deformation` (of length `length`).
/// Returns whether it moved; a NaN distance or length moves nothing.
inline bool DentVertex(glm::vec3& position, const glm::vec3& localPoint,
                       const glm::vec3& deformation, float length) {
    const float d = glm::distance(localPoint, position);
    const bool inside = d < length;
    // Worked out either way and selected rather than branched on: a dent moves about a third of
    // the vertices its chunks hold, a rate at which a branch is mispredicted all the time.
    for (int c = 0; c < 3; ++c) {
        const float moved = deformation[c] - (deformation[c] * d) / length + position[c];
        position[c] = inside ? moved : position[c];
    }
    return inside;
}

/// DentVertices works through its indexes this many at a time; the deformation routine reads
/// the clock once per as many.
inline constexpr std::size_t kDentBlock = 64;

/// What DentVertices compares a vertex's squared distance from the dent's point with: a vertex
/// at or beyond it never moves. A little above L * L so that rounding in either sum never loses
/// a vertex; infinite (every vertex passed on) below about 1e-15, where the squares could
/// underflow, and for a NaN length.
inline float MoveBound(float length) {
    return length > 1e-15f ? length * length * (1.0f + 0x1p-12f)
                           : std::numeric_limits<float>::infinity();
}

/// Whether no position inside the box [lo, hi] can move for the dent at `localPoint` of length
/// `length`. The offset to the box's nearest point is taken, axis by axis, the way DentVertices
/// takes a vertex's: a vertex in the box is at least as far on every axis, in float too, so its
/// squared distance is at least this one's.
inline bool BoxOutOfReach(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& localPoint,
                          float length) {
    const float bound = MoveBound(length);
    if (!(bound < std::numeric_limits<float>::infinity())) return false;
    glm::vec3 offset(0.0f);
    for (int c = 0; c < 3; ++c) {
        if (lo[c] > localPoint[c])
            offset[c] = lo[c] - localPoint[c];
        else if (hi[c] < localPoint[c])
            offset[c] = hi[c] - localPoint[c];
    }
    return glm::dot(offset, offset) >= bound;
}

/// A box holding every position the dent at `localPoint` of length `length` can move a vertex
/// to, with room for rounding: the cube of the length around the point. A vertex at distance d
/// is at most d from the point on an axis and moves at most L - d along it (the vector's part on
/// an axis is at most L long).
inline void DentedBox(const glm::vec3& localPoint, float length, glm::vec3& lo, glm::vec3& hi) {
    for (int c = 0; c < 3; ++c) {
        const float slack = 0x1p-16f * (std::abs(localPoint[c]) + 2.0f * length) + 0x1p-100f;
        lo[c] = localPoint[c] - length - slack;
        hi[c] = localPoint[c] + length + slack;
    }
}

/// DentVertex on positions[i] for each i of `indexes` in turn (those outside `positions`
/// skipped), with exactly the same moves; `moved(i)` is called for each vertex that moved, in
/// that order. Returns whether any moved.
template <class Moved>
bool DentVertices(std::span<const int> indexes, std::span<glm::vec3> positions,
                  const glm::vec3& localPoint, const glm::vec3& deformation, float length,
                  Moved&& moved) {
    // A vertex that moves has d * d below L * L. That test (against MoveBound), without the root
    // and the writes and without a branch, picks the few vertices DentVertex is then run on.
    const float bound = MoveBound(length);
    const std::size_t size = positions.size();
    if (size == 0) return false;
    bool any = false;
    constexpr std::size_t kBlock = kDentBlock;
    int picked[kBlock];
    for (std::size_t start = 0; start < indexes.size(); start += kBlock) {
        const std::size_t end = std::min(indexes.size(), start + kBlock);
        const int* block = indexes.data() + start;
        const std::size_t n = end - start;
        // Strictly ascending (as a chunk's indexes are) means no index twice, which testing
        // ahead of the moves needs, and all inside `positions` when the first and last are.
        int descents = 0;  // counted rather than and-ed, which the compiler vectorizes
        for (std::size_t i = 1; i < n; ++i) descents += block[i] <= block[i - 1] ? 1 : 0;
        std::size_t count = 0;
        if (descents == 0 && block[0] >= 0 && static_cast<std::size_t>(block[n - 1]) < size) {
            for (std::size_t i = 0; i < n; ++i) {
                const glm::vec3 offset = positions[static_cast<std::size_t>(block[i])] - localPoint;
                picked[count] = block[i];
                count += static_cast<std::size_t>(glm::dot(offset, offset) < bound);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                if (static_cast<std::size_t>(block[i]) < size) picked[count++] = block[i];
        }
        // Most of those picked move, some not: kept without a branch, like the moves.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int index = picked[i];
            const bool inside = DentVertex(positions[static_cast<std::size_t>(index)], localPoint,
                                           deformation, length);
            picked[kept] = index;
            kept += static_cast<std::size_t>(inside);
        }
        for (std::size_t i = 0; i < kept; ++i) moved(picked[i]);
        any = any || kept > 0;
    }
    return any;
}

}  // namespace MeshDeformer
