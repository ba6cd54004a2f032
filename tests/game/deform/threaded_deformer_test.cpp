// Set-ups, bakes and dents overlapping on a threaded deformer; run under ThreadSanitizer.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace MeshDeformer::testing
