// The chunk set-up: octant order and face ties, the split rule, and the guarantees a dent
// relies on (every vertex in exactly one chunk, none over the limit).
#include "engine/deform/chunking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <glm/common.hpp>
#include <limits>
#include <numeric>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/mesh/mesh.h"

namespace MeshDeformer {
namespace {

const engine::Bounds kBox2({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});

std::vector<int> AllIndexes(const std::vector<DeformChunk>& chunks) {
    std::vector<int> all;
    for (const DeformChunk& c : chunks)
        all.insert(all.end(), c.vertexIndexes.begin(), c.vertexIndexes.end());
    return all;
}

// The box the deformer passes in: the mesh's own bounding box.
engine::Bounds MeshBox(const std::vector<glm::vec3>& vertices) {
    engine::Mesh mesh;
    mesh.SetVertices(vertices);
    mesh.RecalculateBounds();
    return mesh.bounds();
}

glm::vec3 Sign(const glm::vec3& v) {
    return {v.x > 0 ? 1.0f : -1.0f, v.y > 0 ? 1.0f : -1.0f, v.z > 0 ? 1.0f : -1.0f};
}

TEST(ChunkSetUp, OctantsComeInVisitingOrderAndFaceTiesGoToTheEarlierOctant) {
    // Indexes deliberately not in visiting order; octants (+x-y-z), (-x+y-z), (-x-y+z) stay empty.
    const std::vector<glm::vec3> vertices = {
        {-0.5f, -0.5f, -0.5f},  // 0: (-x -y -z)
        {0.5f, 0.5f, 0.5f},     // 1: (+x +y +z)
        {-0.5f, 0.5f, 0.5f},    // 2: (-x +y +z)
        {0.5f, 0.5f, -0.5f},    // 3: (+x +y -z)
        {0.0f, 0.5f, -0.5f},    // 4: on the plane between +x and -x: the +x octant
        {0.5f, -0.5f, 0.5f},    // 5: (+x -y +z)
        {0.5f, 0.0f, 0.5f},     // 6: on the plane between +y and -y: the +y octant
        {0.5f, 0.5f, 0.0f},     // 7: on the plane between +z and -z: the +z octant
    };
    const auto chunks = BuildChunks(kBox2, vertices, 100);
    ASSERT_TRUE(chunks);

    const std::vector<glm::vec3> expectedSides = {
        {1, 1, 1}, {1, 1, -1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}};
    const std::vector<std::vector<int>> expectedVertices = {{1, 6, 7}, {3, 4}, {5}, {2}, {0}};
    ASSERT_EQ(chunks->size(), expectedSides.size());
    for (std::size_t i = 0; i < chunks->size(); ++i) {
        const DeformChunk& chunk = (*chunks)[i];
        EXPECT_EQ(Sign(chunk.chunkBounds.center), expectedSides[i]) << "chunk " << i;
        EXPECT_EQ(chunk.vertexIndexes, expectedVertices[i]) << "chunk " << i;
        // An octant of the box grown by 1 %.
        EXPECT_FLOAT_EQ(chunk.chunkBounds.size.x, 1.01f);
        EXPECT_FLOAT_EQ(std::abs(chunk.chunkBounds.center.x), 0.505f);
    }
}

TEST(ChunkSetUp, VerticesOutsideTheGrownBoxBelongToNoChunk) {
    const std::vector<glm::vec3> vertices = {
        {0.5f, 0.5f, 0.5f}, {1.02f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    const auto chunks = BuildChunks(kBox2, vertices, 100);
    ASSERT_TRUE(chunks);
    EXPECT_EQ(AllIndexes(*chunks), (std::vector<int>{0, 2}));
}

struct SplitAxisCase {
    glm::vec3 size;
    int axis;
};

class SplitAxis : public ::testing::TestWithParam<SplitAxisCase> {};

TEST_P(SplitAxis, LongestSideIsCutIntoOverlappingHalves) {
    const auto [size, axis] = GetParam();
    // 101 vertices along the box's diagonal, so any axis would separate them.
    std::vector<glm::vec3> vertices;
    DeformChunk chunk;
    chunk.chunkBounds = engine::Bounds({1.0f, 2.0f, 3.0f}, size);
    for (int i = 0; i <= 100; ++i) {
        const float t = -0.9f + 1.8f * static_cast<float>(i) / 100.0f;
        vertices.push_back(chunk.chunkBounds.center + size * 0.5f * t);
        chunk.vertexIndexes.push_back(i);
    }
    const auto pieces = SplitChunk(chunk, vertices, 100);
    ASSERT_EQ(pieces.size(), 2u);

    glm::vec3 halfSize = size;
    halfSize[axis] = size[axis] / 1.8f;
    glm::vec3 firstCenter = chunk.chunkBounds.center;
    firstCenter[axis] += size[axis] * 0.25f;
    glm::vec3 secondCenter = firstCenter;
    secondCenter[axis] -= size[axis] * 0.5f;
    EXPECT_EQ(pieces[0].chunkBounds, engine::Bounds(firstCenter, halfSize));
    EXPECT_EQ(pieces[1].chunkBounds, engine::Bounds(secondCenter, halfSize));
    // The first half takes what it holds (including the overlap); the rest is the second's.
    for (int index : pieces[0].vertexIndexes)
        EXPECT_TRUE(pieces[0].chunkBounds.Contains(vertices[index]));
    for (int index : pieces[1].vertexIndexes)
        EXPECT_FALSE(pieces[0].chunkBounds.Contains(vertices[index]));
    EXPECT_EQ(pieces[0].vertexIndexes.size() + pieces[1].vertexIndexes.size(), 101u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitAxis,
                         ::testing::Values(SplitAxisCase{{2, 2, 1}, 0}, SplitAxisCase{{1, 2, 2}, 1},
                                           SplitAxisCase{{1, 1, 1}, 0},
                                           SplitAxisCase{{1, 1, 3}, 2}));

TEST(SplitChunk, EmptySecondHalfIsDroppedAndAFullFirstHalfIsReplacedByItsPieces) {
    // Box x from -1 to 1; every vertex at x in [0.1, 0.9], inside the first half (from -0.056).
    DeformChunk chunk;
    chunk.chunkBounds = engine::Bounds({0, 0, 0}, {2, 1, 1});
    std::vector<glm::vec3> vertices;
    for (int i = 0; i < 150; ++i) {
        vertices.push_back({0.1f + 0.8f * static_cast<float>(i) / 149.0f, 0.0f, 0.0f});
        chunk.vertexIndexes.push_back(i);
    }
    const auto pieces = SplitChunk(chunk, vertices, 100);

    const engine::Bounds firstHalf({0.5f, 0, 0}, {2.0f / 1.8f, 1, 1});
    const engine::Bounds secondHalf({-0.5f, 0, 0}, {2.0f / 1.8f, 1, 1});
    ASSERT_GE(pieces.size(), 2u);
    std::size_t total = 0;
    for (const DeformChunk& piece : pieces) {
        EXPECT_NE(piece.chunkBounds, firstHalf);
        EXPECT_NE(piece.chunkBounds, secondHalf);
        EXPECT_FALSE(piece.vertexIndexes.empty());
        EXPECT_LE(piece.vertexIndexes.size(), 100u);
        EXPECT_GT(piece.chunkBounds.center.x, 0.0f);  // carved out of the first half
        total += piece.vertexIndexes.size();
    }
    EXPECT_EQ(total, 150u);
}

TEST(SplitChunk, HalvesKeptComeBeforeThePiecesOfASplitHalf) {
    // Box x from -1 to 1: 150 vertices only in the first half, 20 only in the second.
    DeformChunk chunk;
    chunk.chunkBounds = engine::Bounds({0, 0, 0}, {2, 1, 1});
    std::vector<glm::vec3> vertices;
    for (int i = 0; i < 170; ++i) {
        const float t = static_cast<float>(i % 150) / 149.0f;
        vertices.push_back(i < 150 ? glm::vec3(0.1f + 0.8f * t, 0, 0)
                                   : glm::vec3(-0.9f + 0.4f * t, 0, 0));
        chunk.vertexIndexes.push_back(i);
    }
    const auto pieces = SplitChunk(chunk, vertices, 100);
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].chunkBounds, engine::Bounds({-0.5f, 0, 0}, {2.0f / 1.8f, 1, 1}));
    EXPECT_EQ(pieces[0].vertexIndexes.size(), 20u);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        for (int index : pieces[i].vertexIndexes) EXPECT_LT(index, 150);
}

TEST(ChunkSetUp, AnOctantOverTheLimitIsReplacedByPiecesAfterEveryUnsplitOctant) {
    std::vector<glm::vec3> vertices;
    for (int i = 0; i < 101; ++i) {  // all in (+x +y +z)
        const float t = 0.1f + 0.8f * static_cast<float>(i) / 100.0f;
        vertices.push_back({t, 0.5f + 0.3f * (t - 0.5f), 0.9f - t * 0.8f});
    }
    vertices.push_back({-0.5f, -0.5f, -0.5f});  // 101
    vertices.push_back({0.5f, -0.5f, 0.5f});    // 102
    vertices.push_back({-0.5f, 0.5f, 0.5f});    // 103
    const auto chunks = BuildChunks(kBox2, vertices, 100);
    ASSERT_TRUE(chunks);
    ASSERT_GE(chunks->size(), 5u);

    EXPECT_EQ((*chunks)[0].vertexIndexes, std::vector<int>{102});  // (+x -y +z)
    EXPECT_EQ((*chunks)[1].vertexIndexes, std::vector<int>{103});  // (-x +y +z)
    EXPECT_EQ((*chunks)[2].vertexIndexes, std::vector<int>{101});  // (-x -y -z)
    std::size_t pieceVertices = 0;
    for (std::size_t i = 3; i < chunks->size(); ++i) {
        const DeformChunk& piece = (*chunks)[i];
        EXPECT_LE(piece.vertexIndexes.size(), 100u);
        for (int index : piece.vertexIndexes) EXPECT_LT(index, 101);
        EXPECT_LT(piece.chunkBounds.size.x, 1.01f);
        pieceVertices += piece.vertexIndexes.size();
    }
    EXPECT_EQ(pieceVertices, 101u);
}

// More vertices than the limit on one position can never be separated: splitting stops once
// a chunk holds one position only instead of recursing forever.
TEST(ChunkSetUp, CoincidentVerticesStopSplittingOnceAChunkHoldsOnePosition) {
    const glm::vec3 a(0.3f, 0.3f, 0.3f);
    const glm::vec3 b(0.3f, 0.3f, 0.31f);
    std::vector<glm::vec3> vertices(300, a);
    vertices.insert(vertices.end(), 150, b);
    const auto chunks = BuildChunks(kBox2, vertices, 100);
    ASSERT_TRUE(chunks);
    // The two positions are told apart; each stays whole in one chunk.
    ASSERT_EQ(chunks->size(), 2u);
    for (const DeformChunk& chunk : *chunks) {
        const glm::vec3 p = vertices[chunk.vertexIndexes.front()];
        EXPECT_EQ(chunk.vertexIndexes.size(), p == a ? 300u : 150u);
        EXPECT_TRUE(chunk.chunkBounds.Contains(p));
    }
    // A mesh collapsed to a point (zero box) gives one chunk and no split at all.
    const auto point =
        BuildChunks(engine::Bounds(a, glm::vec3(0.0f)), std::vector<glm::vec3>(500, a), 100);
    ASSERT_TRUE(point);
    ASSERT_EQ(point->size(), 1u);
    EXPECT_EQ(point->front().vertexIndexes.size(), 500u);
}

TEST(ChunkSetUp, EveryVertexLandsInExactlyOneChunkThatHoldsIt) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::vector<glm::vec3> vertices(5000);
    for (glm::vec3& v : vertices)
        v = {coordinate(random) * 2.0f, coordinate(random) * 0.5f, coordinate(random)};
    // Clusters on a grid make many exact face ties.
    for (int i = 0; i < 500; ++i)
        vertices.push_back(glm::vec3(i % 5, i % 3, i % 7) * 0.25f - glm::vec3(0.5f));
    engine::Bounds box(vertices[0], glm::vec3(0.0f));
    for (const glm::vec3& v : vertices) box.Encapsulate(v);

    for (int limit : {1, 37, 100}) {
        const auto chunks = BuildChunks(box, vertices, limit);
        ASSERT_TRUE(chunks);
        std::vector<int> all = AllIndexes(*chunks);
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), vertices.size()) << "limit " << limit;
        for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<int>(i));
        for (const DeformChunk& chunk : *chunks) {
            ASSERT_FALSE(chunk.vertexIndexes.empty());
            ASSERT_TRUE(std::is_sorted(chunk.vertexIndexes.begin(), chunk.vertexIndexes.end()));
            // Over the limit only where positions coincide (the grid clusters).
            if (chunk.vertexIndexes.size() > static_cast<std::size_t>(limit)) {
                for (int index : chunk.vertexIndexes)
                    ASSERT_EQ(vertices[index], vertices[chunk.vertexIndexes[0]]);
            }
            const engine::Bounds slack(chunk.chunkBounds.center,
                                       chunk.chunkBounds.size + glm::vec3(1e-5f));
            for (int index : chunk.vertexIndexes) ASSERT_TRUE(slack.Contains(vertices[index]));
        }
    }
}

TEST(ChunkSetUp, AStoppedSetUpReturnsNothing) {
    std::stop_source source;
    source.request_stop();
    EXPECT_FALSE(
        BuildChunks(kBox2, std::vector<glm::vec3>(1000, glm::vec3(0.1f)), 100, source.get_token()));
}

TEST(ChunkSetUp, UnchunkedListIsOneChunkOfEveryVertex) {
    const auto chunks = SingleChunk(kBox2, 4);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].chunkBounds, kBox2);
    EXPECT_EQ(chunks[0].vertexIndexes, (std::vector<int>{0, 1, 2, 3}));
}

// The set-up as its rule reads, written plainly and apart from chunking.cpp (taken vertices
// erased one by one, a split's result built whole and then pruned), to hold the fast version
// to. The rule leaves open only where splitting stops: here, as there, only where no cut can
// part the vertices, that is when they share one position or a cut no longer shortens the box.
namespace rule {

int SplitAxis(const glm::vec3& size) {
    int axis = 0;
    float largest = -1.0f;
    for (int c = 0; c < 3; ++c) {
        if (std::abs(size[c]) > largest) {
            largest = std::abs(size[c]);
            axis = c;
        }
    }
    return axis;
}

bool OverTheLimit(const DeformChunk& chunk, const std::vector<glm::vec3>& v, int limit) {
    if (static_cast<int>(chunk.vertexIndexes.size()) <= limit) return false;
    const float l = chunk.chunkBounds.size[SplitAxis(chunk.chunkBounds.size)];
    if (!(std::abs(l / 1.8f) < std::abs(l))) return false;
    for (int i : chunk.vertexIndexes)
        if (v[static_cast<std::size_t>(i)] != v[static_cast<std::size_t>(chunk.vertexIndexes[0])])
            return true;
    return false;
}

std::vector<DeformChunk> Split(const DeformChunk& chunk, const std::vector<glm::vec3>& v,
                               int limit) {
    const glm::vec3 s = chunk.chunkBounds.size;
    const int axis = SplitAxis(s);
    const float l = s[axis];
    glm::vec3 half = s;
    half[axis] = l / 1.8f;
    glm::vec3 firstCenter = chunk.chunkBounds.center;
    firstCenter[axis] += l * 0.25f;
    glm::vec3 secondCenter = firstCenter;
    secondCenter[axis] += l * -0.5f;
    DeformChunk first, second;
    first.chunkBounds = engine::Bounds(firstCenter, half);
    second.chunkBounds = engine::Bounds(secondCenter, half);
    for (int i : chunk.vertexIndexes)
        (first.chunkBounds.Contains(v[static_cast<std::size_t>(i)]) ? first : second)
            .vertexIndexes.push_back(i);

    std::vector<DeformChunk> result = {first, second};
    const bool splitFirst = OverTheLimit(first, v, limit);
    const bool splitSecond = OverTheLimit(second, v, limit);
    if (splitFirst)
        for (const DeformChunk& piece : Split(first, v, limit)) result.push_back(piece);
    if (splitSecond)
        for (const DeformChunk& piece : Split(second, v, limit)) result.push_back(piece);
    if (splitSecond) result.erase(result.begin() + 1);
    if (splitFirst) result.erase(result.begin());
    std::erase_if(result, [](const DeformChunk& c) { return c.vertexIndexes.empty(); });
    return result;
}

std::vector<DeformChunk> Build(const engine::Bounds& box, const std::vector<glm::vec3>& v,
                               int limit) {
    const engine::Bounds grown(box.center, box.size * 1.01f);
    const glm::vec3 octant = grown.size * 0.5f;
    glm::vec3 center = grown.center + grown.size * 0.5f - octant * 0.5f;
    std::vector<int> remaining(v.size());
    std::iota(remaining.begin(), remaining.end(), 0);
    std::vector<DeformChunk> chunks;
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            for (int z = 0; z < 2; ++z) {
                DeformChunk chunk;
                chunk.chunkBounds = engine::Bounds(center, octant);
                for (int i : remaining)
                    if (chunk.chunkBounds.Contains(v[static_cast<std::size_t>(i)]))
                        chunk.vertexIndexes.push_back(i);
                if (!chunk.vertexIndexes.empty()) {
                    chunks.push_back(chunk);
                    for (int i : chunk.vertexIndexes)
                        remaining.erase(std::find(remaining.begin(), remaining.end(), i));
                }
                center.z -= octant.z;
            }
            center.y -= octant.y;
            center.z += octant.z * 2.0f;
        }
        center.x -= octant.x;
        center.y += octant.y * 2.0f;
    }
    std::vector<bool> split(chunks.size(), false);
    std::vector<DeformChunk> added;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (!OverTheLimit(chunks[i], v, limit)) continue;
        split[i] = true;
        for (const DeformChunk& piece : Split(chunks[i], v, limit)) added.push_back(piece);
    }
    std::vector<DeformChunk> result;
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (!split[i]) result.push_back(chunks[i]);
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

}  // namespace rule

TEST(ChunkSetUp, DistinctVerticesArePartedHoweverCloseTheyAre) {
    // A millionth apart in a unit box: a hundred-thousandth of the box once looked close enough
    // to keep them together over the limit.
    const std::vector<glm::vec3> vertices = {
        {0.3f, 0.3f, 0.3f}, {0.300001f, 0.3f, 0.3f}, {0, 0, 0}, {1, 1, 1}};
    const auto chunks = BuildChunks(MeshBox(vertices), vertices, 1);
    ASSERT_TRUE(chunks);
    EXPECT_EQ(chunks->size(), 4u);
    for (const DeformChunk& chunk : *chunks) EXPECT_EQ(chunk.vertexIndexes.size(), 1u);
    EXPECT_EQ(*chunks, rule::Build(MeshBox(vertices), vertices, 1));
}

TEST(ChunkSetUp, RandomMeshesGiveTheChunkListsOfTheRule) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    for (int mesh = 0; mesh < 25; ++mesh) {
        const glm::vec3 stretch(1.0f + 3.0f * std::abs(unit(random)), std::abs(unit(random)),
                                0.5f + std::abs(unit(random)));
        const glm::vec3 offset(unit(random) * 5.0f, unit(random), unit(random));
        std::vector<glm::vec3> vertices;
        const int count = 50 + pick(random) % 300;
        for (int i = 0; i < count; ++i) {
            glm::vec3 p = offset + stretch * glm::vec3(unit(random), unit(random), unit(random));
            switch (pick(random) % 6) {
                case 0:  // on a coarse grid: exact ties on octant and half faces
                    p = glm::round(p * 4.0f) * 0.25f;
                    break;
                case 1:  // the same position as an earlier vertex
                    if (!vertices.empty())
                        p = vertices[static_cast<std::size_t>(pick(random)) % vertices.size()];
                    break;
                case 2:  // a hair away from an earlier vertex along one axis
                    if (!vertices.empty()) {
                        p = vertices[static_cast<std::size_t>(pick(random)) % vertices.size()];
                        p[pick(random) % 3] += 1e-6f * static_cast<float>(1 + pick(random) % 3);
                    }
                    break;
                default:
                    break;
            }
            vertices.push_back(p);
        }
        const engine::Bounds box = MeshBox(vertices);
        for (int limit : {1, 2, 3, 8, 100}) {
            const auto chunks = BuildChunks(box, vertices, limit);
            ASSERT_TRUE(chunks);
            ASSERT_EQ(*chunks, rule::Build(box, vertices, limit))
                << "mesh " << mesh << ", limit " << limit;
        }
    }
}

TEST(ChunkSetUp, ALimitOfZeroOrBelowCountsAsOne) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<glm::vec3> vertices(300);
    for (glm::vec3& v : vertices) v = {unit(random), unit(random), unit(random)};
    vertices.insert(vertices.end(), 3, vertices[0]);  // a position no split can part
    const engine::Bounds box = MeshBox(vertices);
    const auto one = BuildChunks(box, vertices, 1);
    ASSERT_TRUE(one);
    DeformChunk all;
    all.chunkBounds = box;
    all.vertexIndexes.resize(vertices.size());
    std::iota(all.vertexIndexes.begin(), all.vertexIndexes.end(), 0);
    for (int limit : {0, -1, INT_MIN}) {
        const auto chunks = BuildChunks(box, vertices, limit);
        ASSERT_TRUE(chunks);
        EXPECT_EQ(*chunks, *one) << "limit " << limit;
        EXPECT_EQ(SplitChunk(all, vertices, limit), SplitChunk(all, vertices, 1))
            << "limit " << limit;
    }
}

TEST(ChunkSetUp, NonFiniteVerticesBelongToNoChunkAndTheFiniteOnesAreStillChunked) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<glm::vec3> finite(400);
    for (glm::vec3& v : finite) v = {unit(random) * 2.0f, unit(random), unit(random)};

    struct Case {
        const char* name;
        std::size_t at;
        glm::vec3 bad;
    };
    for (const Case& c : {Case{"infinite x", 17, {inf, 0, 0}}, Case{"-infinite y", 3, {0, -inf, 0}},
                          Case{"NaN first", 0, {nan, 0, 0}}, Case{"NaN z", 99, {0, 0, nan}}}) {
        std::vector<glm::vec3> vertices = finite;
        vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(c.at), c.bad);
        const auto chunks = BuildChunks(MeshBox(vertices), vertices, 20);
        ASSERT_TRUE(chunks) << c.name;
        // The list of the finite vertices' own box, none of whose octants holds the bad vertex.
        std::vector<glm::vec3> others = vertices;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_EQ(*chunks, rule::Build(MeshBox(others), vertices, 20)) << c.name;
        std::vector<int> all = AllIndexes(*chunks);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all.size(), finite.size()) << c.name;
        EXPECT_FALSE(std::binary_search(all.begin(), all.end(), static_cast<int>(c.at))) << c.name;
    }
    // No finite vertex at all: no chunk.
    const std::vector<glm::vec3> none = {{inf, 0, 0}, {nan, nan, nan}};
    const auto empty = BuildChunks(MeshBox(none), none, 1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// A box whose cut no longer shortens it (held only by vertices that slipped out of it) must
// not be cut again and again: the split ends, every vertex in exactly one piece.
TEST(SplitChunk, ABoxThatNoLongerShrinksIsNotCutAgain) {
    const std::vector<glm::vec3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float tiniest = std::numeric_limits<float>::denorm_min();
    for (const glm::vec3& size :
         {glm::vec3(0.0f), glm::vec3(tiniest, 0, 0), glm::vec3(2 * tiniest, tiniest, 0),
          glm::vec3(inf, 1, 1), glm::vec3(nan, 1, 1)}) {
        DeformChunk chunk;
        chunk.chunkBounds = engine::Bounds(glm::vec3(0.0f), size);
        chunk.vertexIndexes = {0, 1, 2, 3};
        const auto pieces = SplitChunk(chunk, vertices, 1);
        std::vector<int> all = AllIndexes(pieces);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, chunk.vertexIndexes) << size.x;
    }
}

}  // namespace
}  // namespace MeshDeformer
