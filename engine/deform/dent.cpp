#include "engine/deform/dent.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/bounds.h"

namespace MeshDeformer {
namespace {

// Every chunk tested, for boxes packed without a tree: a run of comparisons the compiler
// vectorizes, in blocks that keep the hits on the stack.
void ScanAllBoxes(const ChunkBoxes& boxes, const glm::vec3& lo, const glm::vec3& hi,
                  std::vector<int>& numbers) {
    const std::size_t count = boxes.lo[0].size();
    const float* lx = boxes.lo[0].data();
    const float* ly = boxes.lo[1].data();
    const float* lz = boxes.lo[2].data();
    const float* hx = boxes.hi[0].data();
    const float* hy = boxes.hi[1].data();
    const float* hz = boxes.hi[2].data();
    constexpr std::size_t kBlock = 256;
    std::uint8_t hit[kBlock];
    for (std::size_t start = 0; start < count; start += kBlock) {
        const std::size_t n = std::min(count - start, kBlock);
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = start + j;
            hit[j] = (lx[i] <= hi.x) & (hx[i] >= lo.x) & (ly[i] <= hi.y) & (hy[i] >= lo.y) &
                     (lz[i] <= hi.z) & (hz[i] >= lo.z);
        }
        for (std::size_t j = 0; j < n; ++j)
            if (hit[j]) numbers.push_back(static_cast<int>(start + j));
    }
}

// Whether the box from `boxLo` to `boxHi` meets the search box: the six tests are all made
// (no branch per axis), as whole numbers so that no compiler reads them as a slip for &&.
template <class Corner>
bool Meets(const Corner& boxLo, const Corner& boxHi, const glm::vec3& lo, const glm::vec3& hi) {
    const auto at = [](bool b) { return static_cast<unsigned>(b); };
    return (at(boxLo[0] <= hi.x) & at(boxHi[0] >= lo.x) & at(boxLo[1] <= hi.y) &
            at(boxHi[1] >= lo.y) & at(boxLo[2] <= hi.z) & at(boxHi[2] >= lo.z)) != 0u;
}

}  // namespace

std::vector<int> ChunksInRange(const ChunkBoxes& boxes, const glm::vec3& localPoint, float length) {
    std::vector<int> numbers;
    ChunksInRange(boxes, localPoint, length, numbers);
    return numbers;
}

void ChunksInRange(const ChunkBoxes& boxes, const glm::vec3& localPoint, float length,
                   std::vector<int>& numbers) {
    numbers.clear();
    const engine::Bounds search(localPoint, glm::vec3(2.1f * length));
    const glm::vec3 lo = search.min(), hi = search.max();
    if (boxes.nodes.empty()) {
        ScanAllBoxes(boxes, lo, hi, numbers);
        return;
    }
    // A node's box holds its chunks' boxes, so a search cube that misses it misses them all.
    // The leaves are met out of chunk order, hence the sort at the end.
    std::array<std::int32_t, 64> stack;  // a median-split tree is at most 31 levels deep
    std::size_t depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const ChunkBoxes::Node& node = boxes.nodes[static_cast<std::size_t>(stack[--depth])];
        if (!Meets(node.lo, node.hi, lo, hi)) continue;
        if (node.count == 0) {
            stack[depth++] = node.first + 1;
            stack[depth++] = node.first;
            continue;
        }
        for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
            const ChunkBoxes::LeafBox& box = boxes.leafBoxes[static_cast<std::size_t>(k)];
            if (Meets(box.lo, box.hi, lo, hi)) numbers.push_back(box.number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
}

}  // namespace MeshDeformer
