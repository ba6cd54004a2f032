// Picking the chunks a dent visits, and one vertex's move.
#include "engine/deform/dent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/deform/chunking.h"

namespace MeshDeformer {
namespace {

DeformChunk Box(glm::vec3 center, glm::vec3 size) {
    DeformChunk chunk;
    chunk.chunkBounds = engine::Bounds(center, size);
    return chunk;
}

TEST(ChunksInRange, TakesEveryChunkTheSearchCubeOverlapsOrTouchesInAscendingOrder) {
    // Search cube around the origin for length 1: edges 2.1, faces at +-1.05.
    const std::vector<DeformChunk> chunks = {
        Box({2.05f, 0, 0}, {2, 2, 2}),       // 0: its face lies on the cube's +x face
        Box({0, 0, 0}, {0.1f, 0.1f, 0.1f}),  // 1: inside
        Box({0, 3.2f, 0}, {2, 2, 2}),        // 2: misses (its face at 2.2)
        Box({-1.5f, -1.5f, 0}, {1, 1, 1}),   // 3: overlaps a corner
        Box({-1.5f, 0, 0}, {1, 1, 1}),       // 4: overlaps a face
    };
    EXPECT_EQ(ChunksInRange(PackBoxes(chunks), {0, 0, 0}, 1.0f), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_TRUE(ChunksInRange(PackBoxes(chunks), {0, 10, 0}, 1.0f).empty());
}

TEST(DentVertex, MovesByTheVectorScaledByTheShareOfTheLengthLeft) {
    const glm::vec3 deformation(0, -2, 0);
    glm::vec3 quarter(0.5f, 0, 0);
    EXPECT_TRUE(DentVertex(quarter, {0, 0, 0}, deformation, 2.0f));
    EXPECT_EQ(quarter, glm::vec3(0.5f, -1.5f, 0));
    glm::vec3 edge(0, 0, 2);
    EXPECT_FALSE(DentVertex(edge, {0, 0, 0}, deformation, 2.0f));
    EXPECT_EQ(edge, glm::vec3(0, 0, 2));
    glm::vec3 broken(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    EXPECT_FALSE(DentVertex(broken, {0, 0, 0}, deformation, 2.0f));
    EXPECT_TRUE(std::isnan(broken.x));
    EXPECT_EQ(broken.y, 0.0f);
}

}  // namespace
}  // namespace MeshDeformer
