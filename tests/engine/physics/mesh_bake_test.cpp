// Baking collision data: what is left out of a bake (triangles naming missing or non-finite
// vertices, non-finite hull points), and how little a stopped bake does.

#include "engine/physics/mesh_bake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "engine/physics/baked_mesh_shape.h"
#include "tests/support/values.h"

namespace engine::testing {
namespace {

using Phase = detail::BakeProgress::Phase;

/// A flat grid of `n` x `n` quads in the xz plane, 1 m each: (n + 1)² vertices, 2n² triangles.
MeshBakeInput Grid(int n, bool convex = false) {
    MeshBakeInput input;
    input.convex = convex;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            input.positions.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
    auto at = [n](int x, int z) { return static_cast<std::uint32_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            input.indices.insert(input.indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z),
                                                       at(x, z), at(x, z + 1), at(x + 1, z + 1)});
    return input;
}

TEST(MeshBakeTest, TriangleNamingAVertexPastTheEndIsLeftOut) {
    // Four vertices: 0..3 are theirs, 4 is one past the end.
    struct Case {
        std::uint32_t last;  // the last index of the second triangle
        int kept;            // triangles in the bake
    };
    const Case cases[] = {
        {3, 2},  // the last vertex
        {4, 1},  // the vertex count itself
        {std::numeric_limits<std::uint32_t>::max(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        MeshBakeInput input;
        input.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
        input.indices = {0, 2, 1, 1, 2, c.last};
        const auto baked = BakeMeshShape(std::move(input));
        ASSERT_TRUE(baked);
        EXPECT_EQ(baked->triangleCount(), c.kept);
        EXPECT_EQ((std::vector<int>(baked->indices.begin(), baked->indices.begin() + 3)),
                  (std::vector<int>{0, 2, 1}));
    }
    MeshBakeInput onlyBad;
    onlyBad.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    onlyBad.indices = {0, 1, 3};
    EXPECT_EQ(BakeMeshShape(std::move(onlyBad)), nullptr) << "nothing left to collide with";
}

TEST(MeshBakeTest, NonFiniteVerticesStayOutOfTheShape) {
    for (const float bad : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(bad);
        // A 4 x 4 grid with one corner gone wrong.
        MeshBakeInput concave = Grid(4);
        concave.positions.back() = {4.0f, bad, 4.0f};
        MeshBakeInput convex = concave;
        convex.convex = true;
        convex.indices.clear();

        // Concave: the triangles at the bad corner go, the rest stays, the box stays finite.
        const auto mesh = BakeMeshShape(std::move(concave));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->triangleCount(), 2 * 16 - 2) << "the corner vertex is in two triangles";
        const btVector3 lo = mesh->triangleMesh->getLocalAabbMin();
        const btVector3 hi = mesh->triangleMesh->getLocalAabbMax();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], 0.0f, 1e-4f);
            EXPECT_NEAR(hi[axis], axis == 1 ? 0.0f : 4.0f, 1e-4f);
        }

        // Convex: the hull of the other points, a 4 x 4 square.
        const auto hull = BakeMeshShape(std::move(convex));
        ASSERT_TRUE(hull);
        ASSERT_FALSE(hull->hullPoints.empty());
        for (const btVector3& p : hull->hullPoints) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_TRUE(std::isfinite(p[axis]));
                EXPECT_GE(p[axis], -1e-4f);
                EXPECT_LE(p[axis], axis == 1 ? 1e-4f : 4.0f + 1e-4f);
            }
        }
    }
    MeshBakeInput nothingFinite;
    nothingFinite.convex = true;
    nothingFinite.positions = {{kNaN, 0, 0}, {0, kInf, 0}};
    EXPECT_EQ(BakeMeshShape(std::move(nothingFinite)), nullptr);
}

// What a watched bake reported: each phase and how far it had got.
struct Report {
    Phase phase;
    std::size_t done;
    friend bool operator==(const Report&, const Report&) = default;
};

TEST(MeshBakeTest, BakeStoppedBeforeItStartsDoesNothing) {
    for (const bool convex : {false, true}) {
        std::stop_source stop;
        stop.request_stop();
        std::vector<Report> reports;
        detail::BakeProgress progress{[&](Phase p, std::size_t n) { reports.push_back({p, n}); }};
        EXPECT_EQ(detail::BuildBakedMeshShape(Grid(10, convex), stop.get_token(), &progress),
                  nullptr);
        EXPECT_TRUE(reports.empty());
    }
}

TEST(MeshBakeTest, BakeStoppedFromAnotherThreadEndsAtTheNextChunk) {
    // 100 x 100 quads: 10201 vertices, 20000 triangles, a few chunks in every phase.
    constexpr int kQuads = 100;
    constexpr std::size_t kTriangles = 2 * kQuads * kQuads;
    constexpr std::size_t kVertices = (kQuads + 1) * (kQuads + 1);
    static_assert(kVertices > 2 * detail::kBakeChunk);

    // What a whole bake reports: every phase to its end.
    for (const bool convex : {false, true}) {
        std::vector<Report> reports;
        detail::BakeProgress progress{[&](Phase p, std::size_t n) { reports.push_back({p, n}); }};
        ASSERT_TRUE(detail::BuildBakedMeshShape(Grid(kQuads, convex), {}, &progress));
        ASSERT_FALSE(reports.empty());
        if (convex) {
            EXPECT_EQ(reports.back(), (Report{Phase::Hull, kVertices}));
        } else {
            EXPECT_EQ(reports.back(), (Report{Phase::Tree, kTriangles}));
        }
    }

    // Stopped by the main thread at the first chunk of a phase, while the bake runs on a
    // thread of its own: the bake looks no further (no later report) and gives nothing.
    const Phase phases[] = {Phase::Triangles, Phase::Vertices, Phase::Tree, Phase::Hull};
    for (const Phase at : phases) {
        SCOPED_TRACE(static_cast<int>(at));
        const bool convex = at == Phase::Hull;
        std::stop_source stop;
        std::promise<void> reached, stopped;
        std::shared_future<void> stoppedSeen = stopped.get_future().share();
        std::vector<Report> reports;  // the bake thread's; read after the join
        bool waited = false;
        detail::BakeProgress progress{[&](Phase p, std::size_t n) {
            reports.push_back({p, n});
            if (p != at || waited) return;
            waited = true;
            reached.set_value();
            stoppedSeen.wait();  // the stop comes from the other thread, in between
        }};
        std::shared_ptr<BakedMeshShape> result = std::make_shared<BakedMeshShape>();
        std::thread baker([&] {
            result = detail::BuildBakedMeshShape(Grid(kQuads, convex), stop.get_token(), &progress);
        });
        reached.get_future().wait();
        stop.request_stop();
        stopped.set_value();
        baker.join();

        EXPECT_EQ(result, nullptr);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), (Report{at, detail::kBakeChunk}))
            << "the chunk in which the stop came was the last one looked at";
    }
}

}  // namespace
}  // namespace engine::testing
