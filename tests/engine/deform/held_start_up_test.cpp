// HoldStartUp: a deformer's start and its first dents spread over the frames after they were
// asked for, one piece per frame, ending exactly as doing them all at once does; in a scene
// that wants its work done within the frame, nothing is held.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "tests/engine/deform/deformer_fixture.h"

namespace MeshDeformer::testing {
namespace {

using HeldStartUp = DeformerFixture;

template <class T>
bool SameBitsHeld(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

const glm::vec3 kDents[][2] = {{{0.1f, 0.0f, 0.1f}, {0.0f, -10.0f, 0.0f}},
                               {{-0.4f, 0.0f, 0.3f}, {2.0f, -20.0f, 1.0f}},
                               {{0.12f, 0.0f, 0.08f}, {0.0f, 8.0f, -3.0f}}};
constexpr int kDentCount = 3;

struct Car {
    engine::Scene scene;
    engine::GameObject& object;
    engine::MeshFilter& filter;
    MeshDeformer& deformer;

    Car(std::shared_ptr<SteppingClock> clock, const std::shared_ptr<engine::Mesh>& mesh,
        bool inFrame)
        : scene(std::move(clock)),
          object(scene.CreateObject("car")),
          filter(object.AddComponent<engine::MeshFilter>()),
          deformer(object.AddComponent<MeshDeformer>()) {
        scene.SetBackgroundWorkInFrame(inFrame);
        filter.SetSharedMesh(mesh);
        // Placed and turned, so that the dents' world-to-mesh conversion matters.
        object.transform().SetPosition({3.0f, 1.0f, -2.0f});
        object.transform().SetRotation(glm::quat(glm::vec3(0.3f, 1.1f, 0.0f)));
    }
    void Dent(int i) {
        const engine::Transform& t = object.transform();
        deformer.AddDeformPoint(t.TransformPoint(kDents[i][0]), engine::Ref<engine::GameObject>{},
                                kDents[i][1]);
    }
    bool OwnCopy() const { return filter.drawnMesh() != filter.sharedMesh(); }
};

TEST_F(HeldStartUp, OnePiecePerFrameThenTheSameMeshAsAllAtOnce) {
    const auto mesh = MakeGrid(30);
    // The reference: a replay's deformer, which does everything in the frame.
    Car reference(clock, mesh, /*inFrame=*/true);
    reference.deformer.HoldStartUp();
    EXPECT_FALSE(reference.deformer.holding());
    for (int i = 0; i < kDentCount; ++i) reference.Dent(i);
    EXPECT_TRUE(reference.OwnCopy());
    EXPECT_GT(MovedCount(reference.deformer), 0);
    reference.deformer.WriteBackInBackground();
    reference.scene.Tick(kFrame);
    Access::WaitForThreads(reference.deformer);
    reference.scene.Tick(kFrame);

    Car held(clock, mesh, /*inFrame=*/false);
    held.deformer.HoldStartUp();
    ASSERT_TRUE(held.deformer.holding());
    for (int i = 0; i < kDentCount; ++i) held.Dent(i);
    held.deformer.WriteBackInBackground();
    // Asked for, but nothing done yet: the shared mesh is drawn, no change has its chunks.
    EXPECT_EQ(held.deformer.changeCount(), kDentCount);
    EXPECT_FALSE(held.OwnCopy());
    EXPECT_FALSE(Access::Initialized(held.deformer));

    // The next frame makes the own copy, the one after starts the deformer; no dent yet.
    held.scene.Tick(kFrame);
    EXPECT_TRUE(held.OwnCopy());
    EXPECT_FALSE(Access::Initialized(held.deformer));
    held.scene.Tick(kFrame);
    EXPECT_TRUE(Access::Initialized(held.deformer));
    EXPECT_EQ(MovedCount(held.deformer), 0);
    // Then one dent per frame, each with the chunks the reference's took.
    for (int i = 0; i < kDentCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(
            Access::Changes(held.deformer)[static_cast<std::size_t>(i)].vertexIndexes.empty());
        held.scene.Tick(kFrame);
        EXPECT_TRUE(held.deformer.holding());
        EXPECT_EQ(Access::Changes(held.deformer)[static_cast<std::size_t>(i)].vertexIndexes,
                  Access::Changes(reference.deformer)[static_cast<std::size_t>(i)].vertexIndexes);
        EXPECT_EQ(Access::WriteBacks(held.deformer), 0);
    }
    // Then the write-back, in the background as asked, once for all the dents.
    held.scene.Tick(kFrame);
    EXPECT_FALSE(held.deformer.holding());
    for (int frames = 0; frames < 100 && !Access::Settled(held.deformer); ++frames) {
        Access::WaitForThreads(held.deformer);
        held.scene.Tick(kFrame);
    }
    EXPECT_EQ(Access::WriteBacks(held.deformer), 1);
    EXPECT_EQ(Access::BackgroundWriteBacks(held.deformer), 1);

    EXPECT_TRUE(SameBitsHeld(Access::Current(held.deformer), Access::Current(reference.deformer)));
    const engine::Mesh& a = *held.filter.drawnMesh();
    const engine::Mesh& b = *reference.filter.drawnMesh();
    EXPECT_TRUE(SameBitsHeld(a.vertices(), b.vertices()));
    EXPECT_TRUE(SameBitsHeld(a.normals(), b.normals()));
    EXPECT_TRUE(SameBitsHeld(a.tangents(), b.tangents()));
    EXPECT_GT(MovedCount(held.deformer), 0);
    // Later dents are not held.
    held.Dent(0);
    EXPECT_FALSE(Access::Changes(held.deformer).back().vertexIndexes.empty());
}

TEST_F(HeldStartUp, AReturnOfAHeldChangeStartsEverythingAtOnce) {
    const auto mesh = MakeGrid(30);
    Car held(clock, mesh, /*inFrame=*/false);
    held.deformer.HoldStartUp();
    for (int i = 0; i < kDentCount; ++i) held.Dent(i);
    held.deformer.ReturnChunksToOriginal(1);
    EXPECT_FALSE(held.deformer.holding());
    EXPECT_TRUE(held.OwnCopy());
    for (int i = 0; i < kDentCount; ++i)
        EXPECT_FALSE(
            Access::Changes(held.deformer)[static_cast<std::size_t>(i)].vertexIndexes.empty())
            << i;
    // Change 1's chunks are back to the undented shape.
    const auto list = Access::Chunks(held.deformer);
    for (int chunk : Access::Changes(held.deformer)[1].vertexIndexes)
        for (int v : list[static_cast<std::size_t>(chunk)].vertexIndexes)
            ASSERT_EQ(Access::Current(held.deformer)[static_cast<std::size_t>(v)],
                      Access::Initial(held.deformer)[static_cast<std::size_t>(v)]);
}

}  // namespace
}  // namespace MeshDeformer::testing
