// Set-ups, bakes and dents overlapping on a threaded deformer; run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/mesh_collider.h"
#include "game/deform/chunking.h"
#include "tests/game/deform/deformer_fixture.h"

namespace MeshDeformer::testing {
namespace {

using ThreadedDeformer = DeformerFixture;

TEST_F(ThreadedDeformer, OverlappingSetUpsBakesAndDentsEndWithTheNewestResults) {
    clock->perReading = 0.0002;  // dents of a few hundred vertices span frames
    const auto mesh = MakeGrid(45);
    auto& collider = body.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    MeshDeformer& deformer = MakeDeformer(mesh);
    deformer.useThreading = true;
    engine::GameObject& third = scene.CreateObject("third");

    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::uniform_real_distribution<float> speed(3.0f, 40.0f);
    for (int frame = 0; frame < 240; ++frame) {
        const glm::vec3 point(coordinate(random), 0.0f, coordinate(random));
        if (frame % 2 == 0) deformer.AddDeformPoint(point, &other, {0.0f, -speed(random), 0.0f});
        if (frame % 7 == 0)
            deformer.OnCollisionEnter(Hit(third, {0.0f, speed(random), 0.0f}, {point, -point}));
        if (frame % 11 == 0 && !Access::Changes(deformer).empty())
            deformer.ReturnChunksToOriginal(
                static_cast<int>(random() % Access::Changes(deformer).size()));
        Frames(1);
    }
    FramesUntilIdle(deformer);
    Access::WaitForThreads(deformer);
    Frames(1);

    // Whatever order the workers finished in, what stays is the newest set-up's list and bake.
    const auto expected = BuildChunks(Access::DeformingMesh(deformer)->bounds(),
                                      Access::Current(deformer), deformer.maxVertsPerChunk);
    ASSERT_TRUE(expected);
    EXPECT_EQ(Access::Chunks(deformer), *expected);
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
    EXPECT_EQ(collider.sharedMesh(), Access::DeformingMesh(deformer));
    EXPECT_FALSE(Access::CollisionMeshReady(deformer));
}

// A car created and dented in one frame: its deformer has not started, and the first chunk
// list would still be on its thread when the dents come. Each dent must still move the body.
TEST_F(ThreadedDeformer, DentsAskedForBeforeTheFirstChunkListMoveTheBody) {
    for (const bool chunking : {true, false}) {
        SCOPED_TRACE(chunking ? "chunked" : "one chunk");
        engine::GameObject& car = scene.CreateObject(chunking ? "chunked car" : "car");
        MeshDeformer& deformer = MakeDeformer(MakeGrid(45), &car);
        deformer.useThreading = true;
        deformer.useChunking = chunking;
        for (const float x : {-0.5f, 0.5f})
            deformer.AddDeformPoint({x, 0.0f, 0.0f}, &other, {0.0f, -6.0f, 0.0f});
        FramesUntilIdle(deformer);
        Access::WaitForThreads(deformer);
        Frames(1);
        // Both dents, each around its own point.
        for (const float x : {-0.5f, 0.5f}) {
            bool dented = false;
            for (std::size_t i = 0; i < Access::Current(deformer).size(); ++i)
                dented = dented || (Access::Current(deformer)[i].y < -0.1f &&
                                    std::abs(Access::Initial(deformer)[i].x - x) < 0.01f);
            EXPECT_TRUE(dented) << x;
        }
        EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
    }
}

}  // namespace
}  // namespace MeshDeformer::testing
