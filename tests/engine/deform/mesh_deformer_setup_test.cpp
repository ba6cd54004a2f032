// The deformer as a component, up to the dent: the chunk lists it publishes, the collider
// hand-over and bake order, chunk limits, bad vertices, and which hits dent and how far.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "engine/deform/chunking.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/debug_draw.h"
#include "tests/engine/deform/deformer_fixture.h"

namespace MeshDeformer::testing {
namespace {

using MeshDeformerTest = DeformerFixture;

TEST_F(MeshDeformerTest, UnchunkedBodyIsOneChunkWithTheBaseBoxAndChunkZeroIsAlwaysVisited) {
    const auto mesh = MakeGrid(5);
    MeshDeformer& deformer = MakeDeformer(mesh);
    deformer.useChunking = false;
    Frames(1);  // starts: Init
    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});
    Frames(1);  // the write-back and the set-up of the dented mesh

    const auto chunks = Access::Chunks(deformer);
    ASSERT_EQ(chunks.size(), 1u);
    // The shared mesh's box, even after the dent has moved the copy's box.
    EXPECT_EQ(chunks[0].chunkBounds, mesh->bounds());
    EXPECT_NE(Access::DeformingMesh(deformer)->bounds(), mesh->bounds());
    EXPECT_EQ(chunks[0].vertexIndexes.size(), 25u);
    EXPECT_EQ(chunks[0].vertexIndexes.back(), 24);

    const int far = deformer.AddDeformPoint({50, 0, 0}, &other, {0, -3, 0});
    EXPECT_EQ(Access::Changes(deformer)[static_cast<std::size_t>(far)].vertexIndexes,
              std::vector<int>{0});
}

TEST_F(MeshDeformerTest, AStoppedOrOlderSetUpNeverReplacesANewerList) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(11));
    Access::Init(deformer);
    Access::RunSetUp(deformer, 100);
    const auto published = Access::Chunks(deformer);
    ASSERT_FALSE(published.empty());

    Access::MutableCurrent(deformer)[0] = {5, 5, 5};  // outside the box: in no chunk of a new list
    Access::RunSetUp(deformer, 50);                   // an older set-up finishing late
    EXPECT_EQ(Access::Chunks(deformer), published);
    std::stop_source aborted;
    aborted.request_stop();
    Access::RunSetUp(deformer, 200, aborted.get_token());
    EXPECT_EQ(Access::Chunks(deformer), published);

    Access::RunSetUp(deformer, 201);
    EXPECT_NE(Access::Chunks(deformer), published);
}

TEST_F(MeshDeformerTest, WithThreadingTheNewestSetUpIsTheListThatStays) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(41));
    deformer.useThreading = true;
    Access::Init(deformer);
    // Two write-backs in a row: the second set-up aborts the first if that is still running.
    Access::MutableCurrent(deformer)[0].y = -0.5f;
    Access::UpdateMesh(deformer);
    Access::MutableCurrent(deformer)[1].y = -0.7f;
    Access::UpdateMesh(deformer);
    Access::WaitForThreads(deformer);

    const auto expected = BuildChunks(Access::DeformingMesh(deformer)->bounds(),
                                      Access::Current(deformer), deformer.maxVertsPerChunk);
    ASSERT_TRUE(expected);
    EXPECT_EQ(Access::Chunks(deformer), *expected);
}

class ColliderHandOver : public DeformerFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ColliderHandOver, WithoutAColliderNothingIsBaked) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(5));
    deformer.useThreading = GetParam();
    Frames(1);
    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});
    Access::WaitForThreads(deformer);
    EXPECT_EQ(Access::BakesStarted(deformer), 0);
    EXPECT_FALSE(Access::CollisionMeshReady(deformer));
}

TEST_P(ColliderHandOver, TheColliderTakesTheDentedMeshOnTheNextFrame) {
    const auto mesh = MakeGrid(5);
    auto& collider = body.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    MeshDeformer& deformer = MakeDeformer(mesh);
    deformer.useThreading = GetParam();
    Frames(1);                         // Init finds the collider on the object
    Access::WaitForThreads(deformer);  // the first chunk list: until then a dent finds no chunk

    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});  // done at once
    EXPECT_EQ(collider.sharedMesh(), mesh);
    // The frame's write-back: baked on the spot and handed over, or baked on the thread and
    // handed over in the first frame that finds it ready (a bake this small may end before
    // its own frame's hand-over).
    Frames(1);
    if (GetParam()) {
        Access::WaitForThreads(deformer);
        if (Access::CollisionMeshReady(deformer)) {
            EXPECT_EQ(collider.sharedMesh(), mesh);
            Frames(1);
        }
    }
    EXPECT_EQ(collider.sharedMesh(), Access::DeformingMesh(deformer));
    EXPECT_FALSE(Access::CollisionMeshReady(deformer));
}

INSTANTIATE_TEST_SUITE_P(Threading, ColliderHandOver, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Threaded" : "Direct"; });

// A limit of 0 or below once split for ever, on the set-up thread or inside Start.
struct LimitCase {
    bool threaded;
    int limit;
};
class ChunkLimit : public DeformerFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ChunkLimit, ALimitOfZeroOrBelowChunksEveryPositionAlone) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(5));
    deformer.useThreading = GetParam().threaded;
    deformer.maxVertsPerChunk = GetParam().limit;
    Frames(1);  // starts: the set-up runs now or on its thread
    Access::WaitForThreads(deformer);
    const auto expected =
        BuildChunks(Access::DeformingMesh(deformer)->bounds(), Access::Current(deformer), 1);
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->size(), 25u);
    EXPECT_EQ(Access::Chunks(deformer), *expected);
}

INSTANTIATE_TEST_SUITE_P(Threading, ChunkLimit,
                         ::testing::Values(LimitCase{false, 0}, LimitCase{false, -1},
                                           LimitCase{true, 0}, LimitCase{true, -100}),
                         [](const auto& info) {
                             return std::string(info.param.threaded ? "Threaded" : "Direct") +
                                    (info.param.limit < 0 ? "Negative" : "Zero");
                         });

// One vertex at infinity (or NaN) made the mesh's box unusable and the chunk list empty.
struct BadVertexCase {
    const char* name;
    std::size_t at;
    glm::vec3 value;
};
class BadVertex : public DeformerFixture, public ::testing::WithParamInterface<BadVertexCase> {};

TEST_P(BadVertex, ADentStillMovesTheFiniteVertices) {
    const auto mesh = MakeGrid(11);
    std::vector<glm::vec3> vertices = mesh->vertices();
    vertices[GetParam().at] = GetParam().value;
    mesh->SetVertices(vertices);
    mesh->RecalculateBounds();
    MeshDeformer& deformer = MakeDeformer(mesh);
    Frames(1);
    EXPECT_GT(deformer.chunkCount(), 0);

    deformer.AddDeformPoint({0.3f, 0, 0.3f}, &other, {0, -9, 0});  // radius 0.3
    const auto& now = Access::Current(deformer);
    const auto& initial = Access::Initial(deformer);
    int near = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (i == GetParam().at) continue;
        const float d = glm::distance(initial[i], glm::vec3(0.3f, 0, 0.3f));
        EXPECT_EQ(now[i] != initial[i], d < 0.3f) << "vertex " << i;
        near += d < 0.3f ? 1 : 0;
    }
    EXPECT_GT(near, 0);
    // The bad vertex is in no chunk, so no dent touches it.
    for (const DeformChunk& chunk : Access::Chunks(deformer))
        for (int index : chunk.vertexIndexes)
            EXPECT_NE(static_cast<std::size_t>(index), GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadVertex,
    ::testing::Values(
        BadVertexCase{"Infinite", 40, {std::numeric_limits<float>::infinity(), 0, 0}},
        BadVertexCase{"NegativeInfinite", 7, {0, -std::numeric_limits<float>::infinity(), 0}},
        BadVertexCase{"NaNFirst", 0, glm::vec3(std::numeric_limits<float>::quiet_NaN())}),
    [](const auto& info) { return std::string(info.param.name); });

// Bakes finishing out of order: only the newest one started may reach the collider. Steps:
// 'a' / 'b' start the older / newer bake (the mesh changes in between), 'A' / 'B' finish it,
// 'f' runs a frame (the hand-over).
struct BakeOrder {
    const char* name;
    const char* steps;
};
class BakeHandOver : public DeformerFixture, public ::testing::WithParamInterface<BakeOrder> {};

TEST_P(BakeHandOver, AnOlderBakeFinishingLateNeverReachesTheCollider) {
    const auto mesh = MakeGrid(5);
    auto& collider = body.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    MeshDeformer& deformer = MakeDeformer(mesh);
    Frames(1);  // Init finds the collider
    const auto before = collider.bakedShape();
    ASSERT_TRUE(before);

    std::optional<Access::Bake> older, newer;
    std::shared_ptr<const engine::BakedMeshShape> newest;
    for (const char* step = GetParam().steps; *step; ++step) {
        switch (*step) {
            case 'a':
                older = Access::StartBake(deformer);
                Access::MutableCurrent(deformer)[0].y -= 0.25f;
                Access::DeformingMesh(deformer)->SetVertices(Access::Current(deformer));
                break;
            case 'b':
                newer = Access::StartBake(deformer);
                break;
            case 'A':
                Access::FinishBake(deformer, std::move(*older));
                break;
            case 'B':
                Access::FinishBake(deformer, std::move(*newer));
                newest = Access::PendingBake(deformer);  // the newest always takes the slot
                ASSERT_TRUE(newest);
                break;
            case 'f':
                Frames(1);
                EXPECT_TRUE(collider.bakedShape() == before || collider.bakedShape() == newest)
                    << "after step " << step - GetParam().steps;
                break;
        }
    }
    EXPECT_EQ(collider.bakedShape(), newest);
    EXPECT_EQ(collider.sharedMesh(), Access::DeformingMesh(deformer));
    EXPECT_FALSE(Access::CollisionMeshReady(deformer));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, BakeHandOver,
    ::testing::Values(BakeOrder{"OlderEndsAfterTheNewerEnded", "abBAf"},
                      BakeOrder{"OlderEndsAfterTheNewerWasHandedOver", "abBfAff"},
                      BakeOrder{"OlderEndsWhileTheNewerRuns", "abAfBf"},
                      BakeOrder{"OlderEndsAndWaitsWhileTheNewerRuns", "abAffBf"},
                      BakeOrder{"InOrder", "abABf"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpeedCase {
    float speed;
    bool dents;
};
class CollisionSpeed : public DeformerFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(CollisionSpeed, OnlyHitsAtTheMinimumSpeedOrFasterDent) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(5));
    Frames(1);
    deformer.OnCollisionEnter(Hit(other, {0, -GetParam().speed, 0}, {{0, 0, 0}}));
    EXPECT_EQ(Access::Changes(deformer).size(), GetParam().dents ? 1u : 0u);
    EXPECT_EQ(MovedCount(deformer) > 0, GetParam().dents);
}

INSTANTIATE_TEST_SUITE_P(Defaults, CollisionSpeed,
                         ::testing::Values(SpeedCase{2.9f, false}, SpeedCase{3.0f, true}));

struct SizeCase {
    glm::vec3 velocity;
    float bodyScale;
    glm::vec3 expectedMove;  // of the vertex at the dent's centre, mesh-local
};
class DentSize : public DeformerFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DentSize, VelocityIsClampedAndScaledIntoTheDeformationVector) {
    const auto [velocity, bodyScale, expectedMove] = GetParam();
    body.transform().SetLocalScale(glm::vec3(bodyScale));
    MeshDeformer& deformer = MakeDeformer(MakeMesh({{0, 0, 0}, {3, 0, 0}, {0, 0, 3}, {3, 0, 3}}));
    deformer.AddDeformPoint({0, 0, 0}, &other, velocity);
    const glm::vec3 moved = Access::Current(deformer)[0] - Access::Initial(deformer)[0];
    EXPECT_NEAR(moved.x, expectedMove.x, 1e-6f);
    EXPECT_NEAR(moved.y, expectedMove.y, 1e-6f);
    EXPECT_NEAR(moved.z, expectedMove.z, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, DentSize,
    ::testing::Values(SizeCase{{0, -60, 0}, 1, {0, -1, 0}},     // clamped to 30
                      SizeCase{{0, -15, 0}, 1, {0, -0.5f, 0}},  // half of the maximum
                      SizeCase{{0, -36, -48}, 1, {0, -0.6f, -0.8f}},
                      SizeCase{{0, -60, 0}, 2, {0, -0.5f, 0}}));  // world length 1

TEST(RemapVector3, MapsEachAxisWithoutClampingAndGivesNaNWithoutADirection) {
    const glm::vec3 long_ = MeshDeformer::RemapVector3({0, -60, 0}, 0, 30, 0, 1);
    EXPECT_EQ(long_, glm::vec3(0, -2, 0));  // not clamped
    EXPECT_EQ(MeshDeformer::RemapVector3({0, 0, 0}, 0, 30, 0, 1), glm::vec3(0));
    EXPECT_TRUE(std::isnan(MeshDeformer::RemapVector3({1e-6f, 0, 0}, 0, 30, 0, 1).x));
}

}  // namespace
}  // namespace MeshDeformer::testing
