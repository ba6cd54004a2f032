#pragma once
// The arithmetic of one dent, shared by the deformation routine and the benchmarks. Pure;
// mesh-local space throughout.
//
// A dent is a point and a deformation vector D of length L: a vertex at distance d < L from
// the point moves by D * (1 - d / L); at L or farther it stays. L is both the depth at the
// centre and the radius.

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/deform/deform_chunk.h"

namespace MeshDeformer {

/// Ascending numbers of the chunks whose box overlaps or touches the search cube: centred on
/// `localPoint`, edges 2.1 * `length` (it reaches a little beyond the dent's radius). `boxes`
/// are the chunks' packed boxes (PackBoxes); the test is engine::Bounds::Intersects.
std::vector<int> ChunksInRange(const ChunkBoxes& boxes, const glm::vec3& localPoint, float length);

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

}  // namespace MeshDeformer
