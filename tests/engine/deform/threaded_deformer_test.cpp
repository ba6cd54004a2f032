// Set-ups, bakes and dents overlapping on a threaded deformer; run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/deform/chunking.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/deform/deformer_fixture.h"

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
        EXPECT_LE(Access::LiveThreads(deformer), 1);
    }
    FramesUntilIdle(deformer);
    FramesUntilSettled(deformer);
    EXPECT_LE(Access::PeakLiveThreads(deformer), 1);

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

// A replay: the scene's clock follows the frame count and background work ends within its
// frame. A threaded deformer then starts no thread: each dent is whole when asked for (in a
// frame or between two), and on the next frame the mesh is written back, the chunk list is that
// of the dented mesh and the collider has its bake, as on every machine whatever its speed.
TEST_F(ThreadedDeformer, InAReplayEachDentAndItsResultsLandOnTheFrameThatAskedForThem) {
    scene.SetClock(std::make_shared<engine::FrameClock>(kFrame));
    scene.SetBackgroundWorkInFrame(true);
    const auto mesh = MakeGrid(45);
    auto& collider = body.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(mesh);
    MeshDeformer& deformer = MakeDeformer(mesh);
    deformer.useThreading = true;
    Frames(1);
    EXPECT_TRUE(Access::HasChunkList(deformer)) << "the first list, in the frame that started";

    struct Denter : engine::Component {
        MeshDeformer* deformer = nullptr;
        engine::GameObject* by = nullptr;
        void Update() override {
            if (deformer) deformer->AddDeformPoint({0.6f, 0.0f, 0.0f}, by, {0.0f, -30.0f, 0.0f});
            deformer = nullptr;
        }
    };
    Denter& denter = other.AddComponent<Denter>();
    for (const float x : {-0.5f, 0.1f, 0.6f}) {
        SCOPED_TRACE(x);
        const std::vector<glm::vec3> before = Access::Current(deformer);
        if (x == 0.6f) {
            denter.deformer = &deformer;
            denter.by = &other;
            Frames(1);  // this one from inside a frame
        } else {
            deformer.AddDeformPoint({x, 0.0f, 0.0f}, &other, {0.0f, -30.0f, 0.0f});
        }
        EXPECT_EQ(Access::Running(deformer), 0) << "the whole dent at once";
        EXPECT_NE(Access::Current(deformer), before);
        Frames(1);
        EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
        const auto expected = BuildChunks(Access::DeformingMesh(deformer)->bounds(),
                                          Access::Current(deformer), deformer.maxVertsPerChunk);
        ASSERT_TRUE(expected);
        EXPECT_EQ(Access::Chunks(deformer), *expected);
        EXPECT_EQ(collider.sharedMesh(), Access::DeformingMesh(deformer));
        EXPECT_EQ(Access::PendingBake(deformer), nullptr) << "handed over";
    }
    EXPECT_FALSE(Access::ThreadStarted(deformer));
}

}  // namespace
}  // namespace MeshDeformer::testing
