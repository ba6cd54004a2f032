// Copies of one body mesh sharing their first chunk list, and dents written back off the main
// thread: both must leave every deformer exactly as building and writing back on its own would.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/deform/chunk_list_cache.h"
#include "engine/deform/chunking.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/deform/deformer_fixture.h"
#include "tests/support/same_bits.h"

namespace MeshDeformer::testing {
namespace {

using SharedSetUp = DeformerFixture;

using engine::testing::SameBits;

TEST_F(SharedSetUp, CopiesOfOneMeshBuildTheFirstChunkListOnce) {
    struct Case {
        const char* name;
        bool threaded;
        bool inFrame;
    };
    for (const Case& c : {Case{"in frame", true, true}, Case{"threaded", true, false},
                          Case{"unthreaded", false, false}}) {
        SCOPED_TRACE(c.name);
        engine::Scene copies{clock};
        copies.SetBackgroundWorkInFrame(c.inFrame);
        const auto mesh = MakeGrid(30);
        const std::uint64_t storedBefore = ChunkListCache::Shared().stored();
        std::vector<MeshDeformer*> deformers;
        // The last two differ from the others: another chunk size, and a copy written to
        // before its deformer started. Each needs a list of its own.
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& car = copies.CreateObject("car " + std::to_string(i));
            auto& holder = car.AddComponent<engine::MeshFilter>();
            holder.SetSharedMesh(mesh);
            auto& deformer = car.AddComponent<MeshDeformer>();
            deformer.useThreading = c.threaded;
            if (i == 3) deformer.maxVertsPerChunk = 40;
            if (i == 4) {
                std::vector<glm::vec3> moved = mesh->vertices();
                moved[0].y += 0.5f;
                holder.mesh()->SetVertices(moved);
            }
            // Dented before its first frame, as a deal car is: the list is needed at once.
            deformer.AddDeformPoint({0.1f, 0.0f, 0.1f}, &other, {0.0f, -10.0f, 0.0f});
            deformers.push_back(&deformer);
        }
        for (int frame = 0; frame < 3; ++frame) {
            for (MeshDeformer* d : deformers) Access::WaitForThreads(*d);
            clock->Advance(kFrame);
            copies.Tick(kFrame);
        }
        for (MeshDeformer* d : deformers) Access::WaitForThreads(*d);

        // The first copies' own set-ups depend on when their threads finish; a copy taking a
        // list built before it started builds only the rebuild after its dent's write-back.
        EXPECT_EQ(Access::SetUpsBuilt(*deformers[1]), 1);
        EXPECT_EQ(Access::SetUpsBuilt(*deformers[2]), 1);
        EXPECT_GE(Access::SetUpsBuilt(*deformers[3]), 2);
        EXPECT_GE(Access::SetUpsBuilt(*deformers[4]), 2);
        // Two lists kept: the shared mesh at the usual size and at 40 (the written copy's
        // vertices are not the shared mesh's).
        EXPECT_EQ(ChunkListCache::Shared().stored() - storedBefore, 2u);

        // Every copy dented the same chunks and vertices as one that built its own list.
        for (MeshDeformer* d : deformers) {
            const auto own = BuildChunks(Access::DeformingMesh(*d)->bounds(), Access::Current(*d),
                                         d->maxVertsPerChunk);
            ASSERT_TRUE(own);
            EXPECT_EQ(Access::Chunks(*d), *own);
        }
        // The undented positions they go back to are kept once for the shared mesh; the
        // written copy keeps its own.
        EXPECT_EQ(Access::Undented(*deformers[1]), Access::Undented(*deformers[0]));
        EXPECT_EQ(Access::Undented(*deformers[3]), Access::Undented(*deformers[0]));
        EXPECT_NE(Access::Undented(*deformers[4]), Access::Undented(*deformers[0]));
        EXPECT_EQ(Access::Initial(*deformers[4])[0].y, mesh->vertices()[0].y + 0.5f);
        EXPECT_EQ(Access::Current(*deformers[1]), Access::Current(*deformers[0]));
        EXPECT_EQ(Access::Changes(*deformers[1])[0].vertexIndexes,
                  Access::Changes(*deformers[0])[0].vertexIndexes);
    }
}

TEST_F(SharedSetUp, ADeadMeshFreesItsList) {
    engine::Scene copies{clock};
    copies.SetBackgroundWorkInFrame(true);
    auto mesh = MakeGrid(10);
    {
        engine::GameObject& car = copies.CreateObject("car");
        car.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
        car.AddComponent<MeshDeformer>();
        copies.Tick(kFrame);
        EXPECT_NE(ChunkListCache::Shared().Find(
                      ChunkListCache::Key{mesh, mesh->GetInstanceID(), mesh->version(), true, 100}),
                  nullptr);
        copies.Destroy(&car);
        copies.FlushDestroyed();
    }
    const std::size_t before = ChunkListCache::Shared().size();
    mesh.reset();
    EXPECT_EQ(ChunkListCache::Shared().size(), before - 1);
}

// A car's pre-made dents written back on a thread give the mesh and the collider what the
// frame's own write-back gives, only later.
TEST_F(SharedSetUp, BackgroundWriteBackGivesTheSameMeshAsTheFramesOwn) {
    const auto mesh = MakeGrid(40);
    engine::Scene threadedScene{clock};
    engine::Scene inFrameScene{clock};
    inFrameScene.SetBackgroundWorkInFrame(true);
    engine::Scene* scenes[2] = {&threadedScene, &inFrameScene};
    MeshDeformer* deformers[2];
    engine::MeshCollider* colliders[2];
    for (int s = 0; s < 2; ++s) {
        engine::GameObject& car = scenes[s]->CreateObject("car");
        engine::GameObject& cause = scenes[s]->CreateObject("cause");
        car.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
        colliders[s] = &car.AddComponent<engine::MeshCollider>();
        colliders[s]->SetSharedMesh(mesh);
        deformers[s] = &car.AddComponent<MeshDeformer>();
        for (int i = 0; i < 6; ++i)
            deformers[s]->AddDeformPoint({-0.8f + 0.3f * i, 0.0f, 0.2f * i - 0.5f}, &cause,
                                         {0.0f, -8.0f - 3.0f * i, 0.0f});
        deformers[s]->WriteBackInBackground();
    }
    const std::vector<glm::vec3> undented = mesh->vertices();
    clock->Advance(kFrame);
    scenes[0]->Tick(kFrame);
    scenes[1]->Tick(kFrame);
    // The threaded one has only started its write-back: the mesh is still whole.
    EXPECT_EQ(Access::DeformingMesh(*deformers[0])->vertices(), undented);
    for (int frame = 0; frame < 1000; ++frame) {
        for (MeshDeformer* d : deformers) Access::WaitForThreads(*d);
        if (Access::Settled(*deformers[0]) && Access::Settled(*deformers[1]) &&
            Access::Running(*deformers[0]) == 0 && Access::Running(*deformers[1]) == 0)
            break;
        clock->Advance(kFrame);
        scenes[0]->Tick(kFrame);
        scenes[1]->Tick(kFrame);
    }
    EXPECT_EQ(Access::BackgroundWriteBacks(*deformers[0]), 1);
    EXPECT_EQ(Access::BackgroundWriteBacks(*deformers[1]), 0);
    const engine::Mesh& threaded = *Access::DeformingMesh(*deformers[0]);
    const engine::Mesh& inFrame = *Access::DeformingMesh(*deformers[1]);
    EXPECT_NE(inFrame.vertices(), undented);
    EXPECT_TRUE(SameBits(threaded.vertices(), inFrame.vertices()));
    EXPECT_TRUE(SameBits(threaded.normals(), inFrame.normals()));
    EXPECT_TRUE(SameBits(threaded.tangents(), inFrame.tangents()));
    EXPECT_TRUE(SameBits(threaded.uv(), inFrame.uv()));
    EXPECT_EQ(threaded.triangles(), inFrame.triangles());
    EXPECT_EQ(threaded.bounds().center, inFrame.bounds().center);
    EXPECT_EQ(threaded.bounds().size, inFrame.bounds().size);
    ASSERT_EQ(threaded.subMeshCount(), inFrame.subMeshCount());
    for (int i = 0; i < threaded.subMeshCount(); ++i)
        EXPECT_EQ(threaded.GetSubMesh(i), inFrame.GetSubMesh(i));
    EXPECT_EQ(Access::Chunks(*deformers[0]), Access::Chunks(*deformers[1]));
    // The collider followed the dented mesh in both.
    EXPECT_EQ(colliders[0]->sharedMesh().get(), &threaded);
    EXPECT_EQ(colliders[1]->sharedMesh().get(), &inFrame);
}

}  // namespace
}  // namespace MeshDeformer::testing
