#include "engine/deform/dent.h"

#include <cstdint>

#include "engine/core/bounds.h"

namespace MeshDeformer {

std::vector<int> ChunksInRange(const ChunkBoxes& boxes, const glm::vec3& localPoint, float length) {
    const engine::Bounds search(localPoint, glm::vec3(2.1f * length));
    const glm::vec3 lo = search.min(), hi = search.max();
    const std::size_t count = boxes.lo[0].size();
    const float* lx = boxes.lo[0].data();
    const float* ly = boxes.lo[1].data();
    const float* lz = boxes.lo[2].data();
    const float* hx = boxes.hi[0].data();
    const float* hy = boxes.hi[1].data();
    const float* hz = boxes.hi[2].data();
    // Two passes: a branch-free one the compiler vectorizes, then the few hits.
    std::vector<std::uint8_t> hit(count);
    for (std::size_t i = 0; i < count; ++i)
        hit[i] = (lx[i] <= hi.x) & (hx[i] >= lo.x) & (ly[i] <= hi.y) & (hy[i] >= lo.y) &
                 (lz[i] <= hi.z) & (hz[i] >= lo.z);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < count; ++i)
        if (hit[i]) numbers.push_back(static_cast<int>(i));
    return numbers;
}

}  // namespace MeshDeformer
