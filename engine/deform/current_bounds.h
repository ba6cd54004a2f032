#pragma once
// Boxes around where each chunk's vertices are now, so that a dent can pass over a chunk none of
// whose vertices it can reach. A chunk's own box is where its vertices were at the set-up (and
// only roughly: an octant or a half of one); dents since may have pushed some of them out of it,
// so that box cannot tell.
//
// The boxes only ever grow with the moves reported to them, and a chunk put back is fitted
// again, so they always hold every position of their chunk's vertices. Any other write to the
// positions must Forget them. Main thread, like the positions.

#include <array>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/deform/deform_chunk.h"

namespace MeshDeformer {

class CurrentBounds {
public:
    /// Makes the boxes those of `list` over `positions`: built again unless they already are.
    void Ready(const std::shared_ptr<const ChunkList>& list, std::span<const glm::vec3> positions);
    /// Drops the boxes; the next Ready builds them again.
    void Forget();

    /// Whether no vertex of chunk `number` of `list` can move for a dent at `point` of length
    /// `length` (DentVertices's test is not met by the box's nearest point). False when the boxes
    /// are not of `list`, when some vertex is in two of its chunks, or for a length DentVertices
    /// passes every vertex for.
    bool OutOfReach(const std::shared_ptr<const ChunkList>& list, int number,
                    const glm::vec3& point, float length) const;

    /// Chunk `number` of `list` now also holds positions in [lo, hi]. Of another list: the boxes
    /// are dropped.
    void Grow(const std::shared_ptr<const ChunkList>& list, int number, const glm::vec3& lo,
              const glm::vec3& hi);
    /// Fits chunk `number`'s box again to its vertices in `positions` (after they were all put
    /// somewhere new). Of another list: the boxes are dropped.
    void Refit(const std::shared_ptr<const ChunkList>& list, int number,
               std::span<const glm::vec3> positions);

private:
    struct Box {
        glm::vec3 lo;
        glm::vec3 hi;
    };
    bool Of(const std::shared_ptr<const ChunkList>& list) const;
    static Box Fit(const DeformChunk& chunk, std::span<const glm::vec3> positions);

    // Which list the boxes are of.
    std::weak_ptr<const ChunkList> list_;
    const ChunkList* of_ = nullptr;
    std::vector<Box> boxes_;
    bool disjoint_ = false;  // no vertex in two chunks: a move then changes one box only
};

}  // namespace MeshDeformer
