// The deformer's write-back: once per frame whatever asked for it, one background job at a time
// however often it is asked for, and normals and tangents refreshed only around what moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/deform/surface_refresh.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/deform/deformer_fixture.h"
#include "tests/support/same_bits.h"

namespace MeshDeformer::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
constexpr bool kTimed = false;  // sanitizers and unoptimised builds: counts only
#else
constexpr bool kTimed = true;
#endif

using engine::testing::SameBits;

using WriteBack = DeformerFixture;

// A ball's hit dents once per contact point; returns asked for in the same frame join them.
TEST_F(WriteBack, EveryDentAndReturnOfOneFrameShareOneWriteBackAndOneBake) {
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "direct");
        engine::GameObject& car = scene.CreateObject(threaded ? "threaded car" : "car");
        const auto mesh = MakeGrid(41);
        auto& collider = car.AddComponent<engine::MeshCollider>();
        collider.SetSharedMesh(mesh);
        MeshDeformer& deformer = MakeDeformer(mesh, &car);
        deformer.useThreading = threaded;
        Frames(1);
        Access::WaitForThreads(deformer);
        const int writeBacks = Access::WriteBacks(deformer);
        const int bakes = Access::BakesStarted(deformer);

        deformer.OnCollisionEnter(
            Hit(other, {0, -20, 0}, {{-0.5f, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}}));
        deformer.ReturnChunksToOriginal(1);
        deformer.ReturnChunksToOriginal(1);
        EXPECT_EQ(Access::Changes(deformer).size(), 3u);
        EXPECT_EQ(Access::WriteBacks(deformer), writeBacks) << "nothing before the frame";
        Frames(1);
        Access::WaitForThreads(deformer);
        Frames(1);
        EXPECT_EQ(Access::WriteBacks(deformer), writeBacks + 1);
        EXPECT_EQ(Access::BakesStarted(deformer), bakes + 1);
        EXPECT_EQ(Access::BakesHandedOver(deformer), Access::BakesStarted(deformer));
        EXPECT_EQ(mesh->vertices(), Access::Initial(deformer)) << "the shared mesh stays whole";
        EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
        EXPECT_EQ(collider.sharedMesh(), Access::DeformingMesh(deformer));
        EXPECT_TRUE(Access::Settled(deformer));
    }
}

// Repairs ask for a return again and again: on a large body each request used to start a bake
// of its own, and under a sanitizer the body took minutes to settle.
struct RepeatCase {
    const char* name;
    int frames;
    int perFrame;
};
class RepeatedReturn : public DeformerFixture, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedReturn, SettlesSoonOnOneThreadWithOneWriteBackPerFrame) {
    const auto mesh = MakeGrid(400);  // 160,000 vertices
    auto& collider = body.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    MeshDeformer& deformer = MakeDeformer(mesh);
    deformer.useThreading = true;
    Frames(1);
    const int change = deformer.AddDeformPoint({0.2f, 0, 0.1f}, &other, {0, -20, 0});
    auto frameUntilSettled = [&] {
        while (!Access::Settled(deformer)) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    frameUntilSettled();
    const int writeBacks = Access::WriteBacks(deformer);
    const int bakes = Access::BakesStarted(deformer);

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < GetParam().frames; ++frame) {
        for (int i = 0; i < GetParam().perFrame; ++i) deformer.ReturnChunksToOriginal(change);
        Frames(1);
        EXPECT_LE(Access::LiveThreads(deformer), 1);
    }
    frameUntilSettled();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (kTimed) {
        EXPECT_LT(seconds, 1.0);
    }
    RecordProperty("seconds", std::to_string(seconds));
    // At most one write-back a frame, and only while a return still moves vertices (the
    // chunks it names are looked up in the list its own write-back rebuilt, so a slow set-up
    // thread, under a sanitizer or load, leaves a few more); one bake each.
    const int written = Access::WriteBacks(deformer) - writeBacks;
    EXPECT_GE(written, 1);
    EXPECT_LE(written, GetParam().frames);
    if (kTimed) {
        EXPECT_LE(written, 10) << "the returns kept moving vertices long after the first";
    }
    EXPECT_EQ(Access::BakesStarted(deformer) - bakes, written);
    EXPECT_LE(Access::PeakLiveThreads(deformer), 1);
    // Every bake started reached the collider: none was dropped for a newer one.
    EXPECT_EQ(Access::BakesHandedOver(deformer), Access::BakesStarted(deformer));
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
    EXPECT_EQ(collider.sharedMesh(), Access::DeformingMesh(deformer));
}

INSTANTIATE_TEST_SUITE_P(Requests, RepeatedReturn,
                         ::testing::Values(RepeatCase{"ThreeHundredInOneFrame", 1, 300},
                                           RepeatCase{"OneEveryFrameForAHundredFrames", 100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dented body's normals and tangents are those of a full recompute of the whole mesh, bit for
// bit, after dents and returns written back around what moved only.
TEST_F(WriteBack, NormalsAndTangentsAroundTheMovedVerticesEqualTheFullRecompute) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(61));
    Frames(1);
    const int first = deformer.AddDeformPoint({0.3f, 0, 0.2f}, &other, {0, -6, 0});
    Frames(1);  // the first write-back recomputes everything
    deformer.AddDeformPoint({-0.4f, 0, -0.1f}, &other, {-1, -5, 2});
    Frames(1);
    deformer.ReturnChunksToOriginal(first);
    Frames(1);
    EXPECT_GE(Access::PartialRefreshes(deformer), 2);

    engine::Mesh full(*Access::DeformingMesh(deformer));
    full.RecalculateNormals();
    full.RecalculateTangents();
    EXPECT_TRUE(SameBits(Access::DeformingMesh(deformer)->normals(), full.normals()));
    EXPECT_TRUE(SameBits(Access::DeformingMesh(deformer)->tangents(), full.tangents()));
}

struct SurfaceCase {
    const char* name;
    std::shared_ptr<engine::Mesh> (*make)();
    std::vector<std::uint32_t> moved;
};
class PartialSurface : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(PartialSurface, RefreshedVerticesEqualTheFullRecompute) {
    const std::shared_ptr<engine::Mesh> mesh = GetParam().make();
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    std::vector<glm::vec3> vertices = mesh->vertices();
    for (const std::uint32_t v : GetParam().moved)
        vertices[v] += glm::vec3(0.05f, -0.3f, 0.02f * static_cast<float>(v % 5));
    std::vector<glm::vec3> normals = mesh->normals();
    std::vector<glm::vec4> tangents = mesh->tangents();

    SurfaceRefresh refresh;
    refresh.Build(mesh->triangles(), vertices.size());
    const SurfaceRefresh::Affected affected =
        refresh.AffectedBy(mesh->triangles(), GetParam().moved);
    refresh.RefreshNormals(vertices, mesh->triangles(), affected, normals);
    refresh.RefreshTangents(vertices, mesh->triangles(), mesh->uv(), normals, affected, tangents);

    mesh->SetVertices(vertices);
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    EXPECT_TRUE(SameBits(normals, mesh->normals()));
    EXPECT_TRUE(SameBits(tangents, mesh->tangents()));
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, PartialSurface,
    ::testing::Values(
        SurfaceCase{"MappedGrid", [] { return MakeGrid(9); }, {0, 40, 41, 80}},
        SurfaceCase{"FanWithoutUVs",
                    [] {
                        return MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {-1, 0, 1}});
                    },
                    {2}},
        // A triangle naming a vertex twice counts its face twice there; vertex 4 is in none.
        SurfaceCase{"RepeatedCornerAndLoneVertex",
                    [] {
                        auto mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
                        std::vector<glm::vec3> vertices = mesh->vertices();
                        vertices.push_back({3, 3, 3});
                        mesh->SetVertices(vertices);
                        mesh->SetTriangles(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1, 1, 3});
                        return mesh;
                    },
                    {1, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace MeshDeformer::testing
