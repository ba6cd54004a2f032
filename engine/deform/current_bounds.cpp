/*
 * Keeps one box per chunk of a single list and answers from it whether a dent can be ruled out for
 * that chunk. Ready fits the boxes, Grow widens one after a move and Refit fits one afresh. Each
 * of these checks first that the list is the one the boxes were built for; in doubt the answer is
 * "may be reached", which costs time but loses no dent.
 */
#include "engine/deform/current_bounds.h"

#include <cstdint>
#include <limits>

#include "engine/deform/dent.h"

namespace MeshDeformer {

CurrentBounds::Box CurrentBounds::Fit(const DeformChunk& chunk,
                                      std::span<const glm::vec3> positions) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Inside out, so the first number met sets both sides; a chunk without usable vertices keeps
    // it this way.
    Box box{glm::vec3(inf), glm::vec3(-inf)};
    for (int index : chunk.vertexIndexes) {
        if (index < 0 || static_cast<std::size_t>(index) >= positions.size()) continue;
        const glm::vec3& p = positions[static_cast<std::size_t>(index)];
        // A NaN coordinate is left out: no dent moves that vertex.
        for (int c = 0; c < 3; ++c) {
            if (p[c] < box.lo[c]) box.lo[c] = p[c];
            if (p[c] > box.hi[c]) box.hi[c] = p[c];
        }
    }
    return box;
}

void CurrentBounds::Ready(const std::shared_ptr<const ChunkList>& list,
                          std::span<const glm::vec3> positions) {
    // An early return ignores `positions`, so boxes already built are not checked against them.
    if (!list || Of(list)) return;
    list_ = list;
    of_ = list.get();
    boxes_.clear();
    boxes_.reserve(list->chunks.size());
    std::vector<std::uint8_t> taken(positions.size(), 0);
    disjoint_ = true;
    for (const DeformChunk& chunk : list->chunks) {
        boxes_.push_back(Fit(chunk, positions));
        for (int index : chunk.vertexIndexes) {
            if (index < 0 || static_cast<std::size_t>(index) >= positions.size()) continue;
            // With chunks {0, 1} and {1, 2}, vertex 1 is already taken at the second chunk: the
            // flag drops and OutOfReach returns false for every chunk.
            disjoint_ = disjoint_ && !taken[static_cast<std::size_t>(index)];
            taken[static_cast<std::size_t>(index)] = 1;
        }
    }
}

void CurrentBounds::Forget() {
    list_.reset();
    of_ = nullptr;
    boxes_.clear();
}

bool CurrentBounds::Of(const std::shared_ptr<const ChunkList>& list) const {
    // A list at that address while the one the boxes are of still lives is that one; no lock,
    // which would cost two atomic writes per chunk.
    return list && list.get() == of_ && !list_.expired();
}

bool CurrentBounds::OutOfReach(const std::shared_ptr<const ChunkList>& list, int number,
                               const glm::vec3& point, float length) const {
    if (!disjoint_ || number < 0 || static_cast<std::size_t>(number) >= boxes_.size() || !Of(list))
        return false;
    const Box& box = boxes_[static_cast<std::size_t>(number)];
    return BoxOutOfReach(box.lo, box.hi, point, length);
}

void CurrentBounds::Grow(const std::shared_ptr<const ChunkList>& list, int number,
                         const glm::vec3& lo, const glm::vec3& hi) {
    // A move that cannot be booked would leave some box too small, so all are dropped.
    if (number < 0 || static_cast<std::size_t>(number) >= boxes_.size() || !Of(list)) {
        Forget();
        return;
    }
    Box& box = boxes_[static_cast<std::size_t>(number)];
    for (int c = 0; c < 3; ++c) {
        if (lo[c] < box.lo[c]) box.lo[c] = lo[c];
        if (hi[c] > box.hi[c]) box.hi[c] = hi[c];
    }
}

void CurrentBounds::Refit(const std::shared_ptr<const ChunkList>& list, int number,
                          std::span<const glm::vec3> positions) {
    if (number < 0 || static_cast<std::size_t>(number) >= boxes_.size() || !Of(list)) {
        Forget();
        return;
    }
    // Unlike Grow, this can shrink the box.
    boxes_[static_cast<std::size_t>(number)] =
        Fit(list->chunks[static_cast<std::size_t>(number)], positions);
}

}  // namespace MeshDeformer
