// Picking the chunks a dent visits, and one vertex's move.
#include "engine/deform/dent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/common.hpp>
#include <glm/vector_relational.hpp>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/deform/chunking.h"
#include "engine/deform/current_bounds.h"

namespace MeshDeformer {
namespace {

// Sets bounds and no vertex indexes, so these chunks serve tests of range picking but give a dent
// nothing to move. `size` is the full edge: centre 2.05 with size 2 spans 1.05 to 3.05.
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
    // Chunk 0 pins down that touching counts as overlap. Chunk 3 spans -2 to -1 on x and y, so it
    // meets the cube just in the sliver from -1.05 to -1.
    EXPECT_EQ(ChunksInRange(PackBoxes(chunks), {0, 0, 0}, 1.0f), (std::vector<int>{0, 1, 3, 4}));
    // The cube now spans 8.95 to 11.05 on y, while the highest box ends at 4.2.
    EXPECT_TRUE(ChunksInRange(PackBoxes(chunks), {0, 10, 0}, 1.0f).empty());
}

TEST(DentVertex, MovesByTheVectorScaledByTheShareOfTheLengthLeft) {
    const glm::vec3 deformation(0, -2, 0);
    glm::vec3 quarter(0.5f, 0, 0);
    // The vertex is 0.5 from the point, a quarter of the length 2, so it takes the remaining share
    // of 0.75: -2 * 0.75 = -1.5 on y.
    EXPECT_TRUE(DentVertex(quarter, {0, 0, 0}, deformation, 2.0f));
    EXPECT_EQ(quarter, glm::vec3(0.5f, -1.5f, 0));
    glm::vec3 edge(0, 0, 2);
    // Distance equal to the length leaves a share of zero, which must be reported as not moved.
    EXPECT_FALSE(DentVertex(edge, {0, 0, 0}, deformation, 2.0f));
    EXPECT_EQ(edge, glm::vec3(0, 0, 2));
    glm::vec3 broken(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    // A NaN distance must count as out of reach. Checking y as well shows that the vertex is left
    // alone, not partly overwritten.
    EXPECT_FALSE(DentVertex(broken, {0, 0, 0}, deformation, 2.0f));
    EXPECT_TRUE(std::isnan(broken.x));
    EXPECT_EQ(broken.y, 0.0f);
}

// The plain way both quick paths must match: every box tested as the header states it, and
// DentVertex on every vertex of the chunks met.
struct PlainDent {
    std::vector<int> inRange;
    // In visiting order, by chunk and then by index within the chunk. The quick path is compared
    // with this as a list, so it has to keep the same order.
    std::vector<int> moved;
};
// Dents `positions` in place. Chunks are picked by the boxes they were built with, so a vertex
// that an earlier dent pushed elsewhere is still found through its chunk's old box.
PlainDent DentPlainly(const std::vector<DeformChunk>& chunks, std::vector<glm::vec3>& positions,
                      const glm::vec3& point, const glm::vec3& deformation) {
    const float length = glm::length(deformation);
    // The edge of 2.1 lengths reaches 1.05 lengths each way, a little beyond the farthest vertex a
    // dent can move.
    const engine::Bounds search(point, glm::vec3(2.1f * length));
    PlainDent result;
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].chunkBounds.Intersects(search)) result.inRange.push_back(static_cast<int>(i));
    // The cast turns a negative index into a huge one, so the single comparison drops indexes on
    // both sides of the valid range.
    for (int number : result.inRange)
        for (int v : chunks[static_cast<std::size_t>(number)].vertexIndexes)
            if (static_cast<std::size_t>(v) < positions.size() &&
                DentVertex(positions[static_cast<std::size_t>(v)], point, deformation, length))
                result.moved.push_back(v);
    return result;
}

// Normalising three normal draws spreads the directions evenly over the sphere, which uniform
// draws from a cube would not. The fixed seed repeats the same points from run to run.
std::vector<glm::vec3> Sphere(int count, float radius, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> normal;
    std::vector<glm::vec3> v(static_cast<std::size_t>(count));
    for (glm::vec3& p : v)
        p = glm::normalize(glm::vec3(normal(random), normal(random), normal(random))) * radius;
    return v;
}

std::vector<glm::vec3> Cloud(int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<glm::vec3> v(static_cast<std::size_t>(count));
    for (glm::vec3& p : v) p = {unit(random), unit(random) * 0.3f, unit(random)};
    return v;
}

// Lays n * n vertices on the plane y = 0, from -1 to 1 on x and z, with vertex i * n + j at row i,
// column j. It needs n of at least 2, because n - 1 is the divisor.
std::vector<glm::vec3> Grid(int n) {
    std::vector<glm::vec3> v;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            v.push_back({-1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n - 1), 0.0f,
                         -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n - 1)});
    return v;
}

// Needs a non-empty list whose first vertex is finite, since the box starts there. Later NaN or
// infinite vertices are skipped so that they cannot spoil the box.
engine::Bounds BoxOf(const std::vector<glm::vec3>& v) {
    engine::Bounds box(v[0], glm::vec3(0.0f));
    for (const glm::vec3& p : v)
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) box.Encapsulate(p);
    return box;
}

TEST(DentThroughTheTree, VisitsAndMovesExactlyWhatThePlainScanDoes) {
    int passedOver = 0;  // chunks met but out of reach by their vertices' current box
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<glm::vec3> broken = Cloud(300, 7);
    // Neither broken index is 0, which BoxOf starts from, nor one that the dents below take as
    // their centre.
    broken[5] = {nan, 0, 0};
    broken[77] = {inf, 0, 0};
    std::vector<glm::vec3> stacked = Cloud(200, 9);
    // With 120 vertices at one position and a limit of 10 per chunk, no cut through space can tell
    // them apart. The last dent of each series is centred exactly there.
    for (int i = 0; i < 120; ++i) stacked[static_cast<std::size_t>(i)] = {0.1f, 0.0f, 0.1f};
    struct Case {
        const char* name;
        std::vector<glm::vec3> vertices;
        int maxVertsPerChunk;  // 0: one chunk of every vertex
        std::vector<float> lengths;
    };
    // The lengths run from local to total. On the 60 by 60 grid, vertices are 2/59, about 0.034,
    // apart, so a 0.03 dent on a flat vertex reaches no neighbour, while 3.0 exceeds the grid's
    // diagonal of about 2.83.
    const std::vector<Case> cases = {
        {"sphere", Sphere(3000, 1.0f, 1), 100, {0.05f, 0.1f, 0.3f, 1.0f}},
        {"sphere, small chunks", Sphere(2000, 1.0f, 2), 3, {0.02f, 0.1f, 0.3f}},
        {"flat grid", Grid(60), 50, {0.03f, 0.1f, 0.5f, 3.0f}},
        {"cloud", Cloud(5000, 3), 100, {0.1f, 0.3f}},
        {"shared positions", stacked, 10, {0.05f, 0.2f}},
        {"one chunk, NaN and infinite vertices", broken, 0, {0.1f, 0.4f}},
        // Squares of these underflow, and a zero length moves nothing.
        {"tiny and zero lengths", Grid(20), 8, {1e-20f, 0.0f}},
    };
    for (const Case& c : cases) {
        const std::vector<DeformChunk> chunks =
            c.maxVertsPerChunk > 0 ? *BuildChunks(BoxOf(c.vertices), c.vertices, c.maxVertsPerChunk)
                                   : SingleChunk(BoxOf(c.vertices), c.vertices.size());
        const ChunkBoxes boxes = PackBoxes(chunks);
        const auto list = std::make_shared<const ChunkList>(ChunkList{1, chunks, boxes});
        for (float length : c.lengths) {
            // Dents follow one another on the same positions, so later ones meet vertices that
            // earlier ones pushed out of their chunk's box.
            std::vector<glm::vec3> plain = c.vertices, quick = c.vertices;
            // Reused from dent to dent, so the comparison below also proves that ChunksInRange
            // replaces what the last call left in it.
            std::vector<int> inRange;
            // As the deformation routine keeps them: grown by each block's moves.
            CurrentBounds bounds;
            for (int k = 0; k < 12; ++k) {
                const glm::vec3 point =
                    k == 11
                        ? glm::vec3(0.1f, 0.0f, 0.1f)
                        : c.vertices[(static_cast<std::size_t>(k) * 97 + 11) % c.vertices.size()];
                // Even dents are three times as long as odd ones: for length 0.1 they alternate
                // between 0.3 and 0.1. Deep dents thus displace vertices that shallower ones then
                // meet.
                const glm::vec3 deformation = glm::vec3(0.3f, -1.0f, 0.2f) /
                                              glm::length(glm::vec3(0.3f, -1.0f, 0.2f)) * length *
                                              (k % 2 == 0 ? 3.0f : 1.0f);
                // Taken from the vector just as DentPlainly takes it. Using the nominal length
                // instead could differ in the last bit and break the exact comparison.
                const float dentLength = glm::length(deformation);
                SCOPED_TRACE(std::string(c.name) + ", length " + std::to_string(dentLength) +
                             ", dent " + std::to_string(k));
                const PlainDent expected = DentPlainly(chunks, plain, point, deformation);
                ChunksInRange(boxes, point, dentLength, inRange);
                ASSERT_EQ(inRange, expected.inRange);
                EXPECT_EQ(ChunksInRange(boxes, point, dentLength), expected.inRange);
                std::vector<int> moved;
                // Must come before the OutOfReach questions, with the positions as they stand
                // before this dent. `bounds` outlives the dent, so growth from earlier ones
                // carries over.
                bounds.Ready(list, quick);
                glm::vec3 dented[2];
                // Depends on the point and length alone, so one box serves all the chunks this
                // dent visits.
                DentedBox(point, dentLength, dented[0], dented[1]);
                for (int number : inRange) {
                    if (bounds.OutOfReach(list, number, point, dentLength)) {
                        ++passedOver;
                        continue;
                    }
                    // A chunk's current box needs to grow just when one of its vertices moved.
                    // Without Grow, the box might no longer hold them, and a later OutOfReach
                    // could skip a chunk that still has vertices to move.
                    if (DentVertices(chunks[static_cast<std::size_t>(number)].vertexIndexes, quick,
                                     point, deformation, dentLength,
                                     [&moved](int v) { moved.push_back(v); }))
                        bounds.Grow(list, number, dented[0], dented[1]);
                }
                // A chunk wrongly passed over shows up here as missing vertices.
                ASSERT_EQ(moved, expected.moved);
                // Bit for bit: NaN vertices included.
                ASSERT_EQ(std::memcmp(quick.data(), plain.data(), plain.size() * sizeof(glm::vec3)),
                          0);
            }
        }
    }
    // Without this, an OutOfReach that always answered false would pass the whole test.
    EXPECT_GT(passedOver, 0) << "the current boxes must let some chunks be passed over";
}

// A single vertex is its own box: out of reach must mean unmoved, right up to the edge, and
// should be the answer a little beyond it. And DentedBox holds wherever a dent moves a vertex.
TEST(DentBoxes, OutOfReachNeverHoldsAVertexThatMovesAndDentedBoxHoldsEveryMove) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int beyond = 0;
    glm::vec3 dentLo, dentHi;
    // At length 1e-3, floats near 100 are about 7.6e-6 apart, more than the 1e-6 spread around the
    // edge, so rounding decides the side. At 1e12 the point itself is lost in rounding.
    for (const float length : {1e-3f, 0.1f, 0.3f, 7.0f, 1e12f}) {
        for (int i = 0; i < 20000; ++i) {
            const glm::vec3 point = glm::vec3(unit(random), unit(random), unit(random)) * 100.0f;
            // The small offset keeps an all-zero draw from being normalised into NaN.
            const glm::vec3 direction =
                glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + 1e-6f);
            // Around the edge of the dent: from just inside to just outside.
            const float scale = 1.0f + 1e-3f * unit(random);
            glm::vec3 vertex = point + direction * length * scale;
            const glm::vec3 deformation = direction * length;
            const bool out = BoxOutOfReach(vertex, vertex, point, length);
            const float distance = glm::distance(point, vertex);
            glm::vec3 dented = vertex;
            const bool moved = DentVertex(dented, point, deformation, length);
            // Checked one way only: a vertex not declared out may still turn out unmoved, which
            // costs time but no correctness.
            if (out) {
                ASSERT_FALSE(moved) << "length " << length << ", distance " << distance;
            }
            // Wherever a vertex went, DentedBox holds it: the deepest moves included.
            const auto held = [](const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
                return glm::all(glm::lessThanEqual(lo, p)) && glm::all(glm::lessThanEqual(p, hi));
            };
            // A vertex at distance d moves by at most length - d, so before rounding it ends
            // within one length of the point. Share 0 starts at the point and takes the full move.
            // At 0.6 a corner draw lies about 1.04 lengths away, hence the check that it moved.
            for (const float share : {0.0f, 0.3f, 0.6f}) {
                glm::vec3 lo, hi;
                glm::vec3 inside =
                    point + glm::vec3(unit(random), unit(random), unit(random)) * length * share;
                const glm::vec3 sideways =
                    glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + 1e-6f) *
                    length;
                DentedBox(point, length, lo, hi);
                if (DentVertex(inside, point, sideways, length)) {
                    ASSERT_TRUE(held(inside, lo, hi)) << "length " << length << ", share " << share;
                }
            }
            DentedBox(point, length, dentLo, dentHi);
            if (moved) {
                ASSERT_TRUE(held(dented, dentLo, dentHi)) << "length " << length;
            }
            // Between one length and 1.0005 lengths either answer is accepted. For length 7, out
            // of reach is demanded from 7.0035 on, and samples go up to about 7.007.
            if (distance > length * 1.0005f && length < 1e12f) {
                EXPECT_TRUE(out) << "length " << length << ", distance " << distance;
                ++beyond;
            }
        }
    }
    EXPECT_GT(beyond, 0);
    // A box around the point, a NaN or a tiny length: never out of reach.
    const glm::vec3 nan(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(BoxOutOfReach({-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, 0.1f));
    EXPECT_FALSE(BoxOutOfReach({5, 5, 5}, {6, 6, 6}, nan, 0.1f));
    EXPECT_FALSE(BoxOutOfReach({5, 5, 5}, {6, 6, 6}, {0, 0, 0}, nan.x));
    // The box is a thousand lengths away, yet the answer must be false: a needless visit is
    // harmless, a lost move is not.
    EXPECT_FALSE(BoxOutOfReach({1e-17f, 0, 0}, {1e-17f, 0, 0}, {0, 0, 0}, 1e-20f));
}

TEST(DentVertices, TakesAnyIndexListInItsOrderSkippingThoseOutsideThePositions) {
    const std::vector<glm::vec3> base = Grid(12);
    const glm::vec3 point(0.05f, 0.0f, 0.05f), deformation(0.0f, -0.4f, 0.0f);
    // The 12 by 12 grid has indexes 0 to 143, so 144 is the first one outside. The empty list
    // tests the run appended below on its own.
    const std::vector<std::vector<int>> lists = {
        {},
        {143, 0, 5, 6, 7, 66, 65, 77},                             // descending in places
        {66, 66, 77, 66, 78},                                      // one vertex several times
        {-1, 66, 144, 1000, 77, std::numeric_limits<int>::min()},  // outside
    };
    for (const std::vector<int>& list : lists) {
        // Steps of 37 share no factor with 144, so 150 of them visit each vertex once and then
        // repeat six.
        std::vector<int> indexes = list;
        // Long enough for several blocks.
        for (int i = 0; i < 150; ++i) indexes.push_back((i * 37) % 144);
        std::vector<glm::vec3> plain = base, quick = base;
        std::vector<int> expected, moved;
        // Repeats must act one after another. Vertex 66 starts about 0.147 from the point and
        // drops 0.253; its second turn starts about 0.293 away and drops just 0.107 more.
        for (int v : indexes)
            if (v >= 0 && v < 144 &&
                DentVertex(plain[static_cast<std::size_t>(v)], point, deformation, 0.4f))
                expected.push_back(v);
        EXPECT_EQ(DentVertices(indexes, quick, point, deformation, 0.4f,
                               [&moved](int v) { moved.push_back(v); }),
                  !expected.empty());
        // A vertex listed several times is reported once for each move, in list order.
        EXPECT_EQ(moved, expected);
        EXPECT_EQ(quick, plain);
    }
}

}  // namespace
}  // namespace MeshDeformer
