/*
 * Picks the chunks near a dent by testing every box in list order.
 */
#include "game/deform/dent.h"

#include "engine/core/bounds.h"

namespace MeshDeformer {

std::vector<int> ChunksInRange(std::span<const DeformChunk> chunks, const glm::vec3& localPoint,
                               float length) {
    // The size is a full width: length 2 gives 4.2, reaching 2.1 each way.
    const engine::Bounds search(localPoint, glm::vec3(2.1f * length));
    std::vector<int> numbers;
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].chunkBounds.Intersects(search)) numbers.push_back(static_cast<int>(i));
    return numbers;
}

}  // namespace MeshDeformer
