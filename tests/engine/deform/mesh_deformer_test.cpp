// The deformer as a component, the dent itself: its falloff, contacts and slots, restoring,
// dents spread over frames, teardown, template copies and debug drawing.
#include "engine/deform/mesh_deformer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "engine/deform/chunking.h"
#include "engine/deform/dent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/debug_draw.h"
#include "tests/engine/deform/deformer_fixture.h"

namespace MeshDeformer::testing {
namespace {

using MeshDeformerTest = DeformerFixture;
TEST_F(MeshDeformerTest, AMeshThatLostVerticesStillDentsAndIsWrittenBackWhole) {
    // The shared mesh cut to its first two rows before the body starts: its triangles named
    // the lost rows, so the mesh dropped them, and a dent has nothing stale to write back.
    const auto cut = MakeGrid(5);
    const std::vector<glm::vec3> rows(cut->vertices().begin(), cut->vertices().begin() + 10);
    cut->SetVertices(rows);
    MeshDeformer& deformer = MakeDeformer(cut);
    Frames(1);
    EXPECT_NO_THROW(deformer.OnCollisionEnter(Hit(other, {0, -30, 0}, {{0, 0, -1}})));
    EXPECT_GT(MovedCount(deformer), 0);
    Frames(1);  // the write-back
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
    EXPECT_TRUE(Access::DeformingMesh(deformer)->triangles().empty());

    // The drawn copy cut behind a started body's back: its next write-back restores it whole.
    const auto whole = MakeGrid(5);
    MeshDeformer& started = MakeDeformer(whole, &scene.CreateObject("started"));
    Frames(1);
    Access::DeformingMesh(started)->SetVertices(rows);
    EXPECT_NO_THROW(started.OnCollisionEnter(Hit(other, {0, -30, 0}, {{0, 0, -1}})));
    Frames(1);
    EXPECT_EQ(Access::DeformingMesh(started)->vertices(), Access::Current(started));
    EXPECT_EQ(Access::DeformingMesh(started)->triangles(), whole->triangles());
    EXPECT_EQ(Access::DeformingMesh(started)->subMeshCount(), whole->subMeshCount());
}

TEST_F(MeshDeformerTest, DentFallsOffLinearlyToNothingAtItsLength) {
    MeshDeformer& deformer =
        MakeDeformer(MakeMesh({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});  // vector (0, -1, 0)
    const auto& now = Access::Current(deformer);
    EXPECT_EQ(now[0], glm::vec3(0, -1, 0));        // at the centre: the whole vector
    EXPECT_EQ(now[1], glm::vec3(0.5f, -0.5f, 0));  // at half the length: half of it
    EXPECT_EQ(now[2], glm::vec3(1, 0, 0));         // at the length: not at all
    EXPECT_EQ(now[3], glm::vec3(0, 0, 1));
    Frames(1);
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), now);  // one frame's work: written back
}

TEST_F(MeshDeformerTest, EachContactPointMakesItsOwnDentAndSlot) {
    clock->perReading = 0.004;  // slow enough that both dents span frames
    MeshDeformer& deformer = MakeDeformer(MakeGrid(21));
    Frames(1);
    deformer.AddDeformPoint({0, 0, -0.9f}, &other, {0, -3, 0});
    FramesUntilIdle(deformer);
    Frames(1);

    const glm::vec3 a(-0.5f, 0, 0), b(0.5f, 0, 0);
    deformer.OnCollisionEnter(Hit(other, {0, -9, 0}, {a, b}));
    ASSERT_EQ(Access::Changes(deformer).size(), 3u);  // change indexes 1 and 2
    EXPECT_EQ(Access::Running(deformer), 2);
    ASSERT_EQ(Access::Slots(deformer).size(), 2u);
    EXPECT_EQ(Access::Slots(deformer)[0].get(), &other);
    EXPECT_EQ(Access::Slots(deformer)[1].get(), &other);

    // The slots stay until both dents have ended; the list is cleared the frame after.
    while (Access::Running(deformer) > 0) {
        EXPECT_EQ(Access::Slots(deformer).size(), 2u);
        Frames(1);
    }
    Frames(1);
    EXPECT_TRUE(Access::Slots(deformer).empty());
    // Each with the full velocity: depth 0.3 at both points (a grid vertex lies on each).
    const auto& initial = Access::Initial(deformer);
    int atContacts = 0;
    for (std::size_t i = 0; i < initial.size(); ++i) {
        if (initial[i] != a && initial[i] != b) continue;
        EXPECT_NEAR(Access::Current(deformer)[i].y, -0.3f, 1e-6f);
        ++atContacts;
    }
    EXPECT_EQ(atContacts, 2);
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
}

TEST_F(MeshDeformerTest, TwoDentsOfOneFrameEachWriteTheMeshBackWhenTheyEnd) {
    clock->perReading = 0.001;  // the large dent spans frames
    MeshDeformer& deformer = MakeDeformer(MakeGrid(41));
    Frames(1);
    const glm::vec3 small(-0.6f, 0, -0.6f);
    deformer.AddDeformPoint(small, &other, {0, -9, 0});             // radius 0.3: one chunk
    deformer.AddDeformPoint({0.5f, 0, 0.5f}, &other, {0, -30, 0});  // radius 1: every chunk
    for (int frame = 0; frame < 1000 && Access::Running(deformer) == 2; ++frame) Frames(1);
    ASSERT_EQ(Access::Running(deformer), 1);
    Frames(1);  // the small dent's write-back
    ASSERT_EQ(Access::Running(deformer), 1);

    // The small dent has ended: its moves are in the mesh while the large one goes on.
    const auto& initial = Access::Initial(deformer);
    const auto& drawn = Access::DeformingMesh(deformer)->vertices();
    int written = 0;
    for (std::size_t i = 0; i < initial.size(); ++i) {
        if (glm::distance(initial[i], small) >= 0.3f) continue;
        EXPECT_NE(drawn[i], initial[i]) << "vertex " << i;
        EXPECT_EQ(drawn[i], Access::Current(deformer)[i]) << "vertex " << i;
        ++written;
    }
    EXPECT_GT(written, 0);
    EXPECT_EQ(Access::Slots(deformer).size(), 2u);

    FramesUntilIdle(deformer);
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
}

TEST_F(MeshDeformerTest, ListedBodiesNeverDentThroughTheirObjectOrAContactsCollider) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(5));
    engine::GameObject& part = scene.CreateObject("part", &other);
    auto& partCollider = part.AddComponent<engine::BoxCollider>();
    Frames(1);

    deformer.ignoreObjects = {&other};
    deformer.OnCollisionEnter(Hit(other, {0, -100, 0}, {{0, 0, 0}}));
    deformer.ignoreObjects = {&part};
    deformer.OnCollisionEnter(Hit(other, {0, -100, 0}, {{0, 0, 0}}, &partCollider));
    EXPECT_TRUE(Access::Changes(deformer).empty());

    deformer.ignoreObjects = {nullptr};  // an empty entry matches nothing
    deformer.OnCollisionEnter(Hit(other, {0, -100, 0}, {{0, 0, 0}}, &partCollider));
    EXPECT_EQ(Access::Changes(deformer).size(), 1u);
}

TEST_F(MeshDeformerTest, ABodyDoesNotDentAgainWhileItsDentIsUnderWay) {
    clock->perReading = 0.001;
    MeshDeformer& deformer = MakeDeformer(MakeGrid(41));
    engine::GameObject& third = scene.CreateObject("third");
    Frames(1);

    deformer.OnCollisionEnter(Hit(other, {0, -30, 0}, {{0, 0, 0}}));
    ASSERT_EQ(Access::Running(deformer), 1);
    Frames(1);
    deformer.OnCollisionEnter(Hit(other, {0, -30, 0}, {{0, 0, 0}}));
    EXPECT_EQ(Access::Changes(deformer).size(), 1u);
    deformer.OnCollisionEnter(Hit(third, {0, -30, 0}, {{0.5f, 0, 0}}));  // another body may
    EXPECT_EQ(Access::Changes(deformer).size(), 2u);

    FramesUntilIdle(deformer);
    deformer.OnCollisionEnter(Hit(other, {0, -30, 0}, {{0, 0, 0}}));
    EXPECT_EQ(Access::Changes(deformer).size(), 3u);
}

TEST_F(MeshDeformerTest, RestoringAChangePutsBackEveryVertexOfItsChunksAtOnce) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(21));
    Frames(1);
    const glm::vec3 second(0.1f, 0, 0);
    const int first = deformer.AddDeformPoint({-0.2f, 0, 0}, &other, {0, -9, 0});  // radius 0.3
    deformer.AddDeformPoint(second, &other, {0, -9, 0});                           // overlaps it

    // The chunk numbers are looked up in the list current at the restore.
    const auto chunks = Access::Chunks(deformer);
    std::set<int> restored;
    for (int number : Access::Changes(deformer)[static_cast<std::size_t>(first)].vertexIndexes)
        if (static_cast<std::size_t>(number) < chunks.size())
            restored.insert(chunks[static_cast<std::size_t>(number)].vertexIndexes.begin(),
                            chunks[static_cast<std::size_t>(number)].vertexIndexes.end());
    const auto before = Access::Current(deformer);
    const auto& initial = Access::Initial(deformer);
    bool movedByTheLaterDent = false;
    for (int v : restored)
        movedByTheLaterDent |= glm::distance(initial[static_cast<std::size_t>(v)], second) < 0.3f;
    ASSERT_TRUE(movedByTheLaterDent);

    deformer.ReturnChunksToOriginal(first);
    const auto& after = Access::Current(deformer);
    for (std::size_t v = 0; v < after.size(); ++v)
        EXPECT_EQ(after[v], restored.count(static_cast<int>(v)) ? initial[v] : before[v])
            << "vertex " << v;
    Frames(1);
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), after);
    EXPECT_EQ(Access::Changes(deformer).size(), 2u);

    const auto version = Access::DeformingMesh(deformer)->version();
    deformer.ReturnChunksToOriginal(2);
    deformer.ReturnChunksToOriginal(-1);
    Frames(1);
    EXPECT_EQ(Access::DeformingMesh(deformer)->version(), version);
}

TEST_F(MeshDeformerTest, SlowFramesGiveOneBlockPerFrameAfterTheFirst) {
    clock->perReading = 0.001;  // every reading of the real-time clock costs 1 ms
    MeshDeformer& deformer = MakeDeformer(MakeGrid(41));
    deformer.useChunking = false;
    deformer.deformationMagnitudeScale = 2.0f;  // radius 2: every vertex of the grid moves
    Access::Init(deformer);
    const auto version = Access::DeformingMesh(deformer)->version();
    const int block = static_cast<int>(kDentBlock);

    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});
    // First frame: one reading per block, 1 ms apart against 1/120 s.
    EXPECT_EQ(MovedCount(deformer), 8 * block);
    int frames = 0;
    while (Access::Running(deformer) > 0 && frames < 1000) {
        const int before = MovedCount(deformer);
        EXPECT_EQ(Access::DeformingMesh(deformer)->version(),
                  version);  // written back only at the end
        Frames(1);
        ++frames;
        ASSERT_EQ(MovedCount(deformer), std::min(before + block, 41 * 41));
    }
    EXPECT_EQ(frames, (41 * 41 - 8 * block + block - 1) / block);
    Frames(1);  // the write-back, after the routine's last portion
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
}

// A clock swapped while a dent is paused: the dent reads the new one (the old one is gone) and
// carries on to its end.
TEST_F(MeshDeformerTest, ADentUnderWayCarriesOnOnAClockSwappedBetweenFrames) {
    auto slow = std::make_shared<SteppingClock>();
    slow->perReading = 0.001;
    scene.SetClock(std::move(slow));  // the scene holds the only reference
    MeshDeformer& deformer = MakeDeformer(MakeGrid(61));
    deformer.useChunking = false;
    deformer.deformationMagnitudeScale = 2.0f;
    Access::Init(deformer);
    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});
    Frames(3);
    ASSERT_GT(Access::Running(deformer), 0) << "under way across frames";

    scene.SetClock(std::make_shared<engine::FrameClock>(kFrame));
    EXPECT_LT(FramesUntilIdle(deformer, 1000), 1000);
    EXPECT_EQ(MovedCount(deformer), 61 * 61);
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
}

TEST_F(MeshDeformerTest, ADentCutOffBySwitchingTheObjectOffLeavesNoCountOrSlot) {
    clock->perReading = 0.001;
    MeshDeformer& deformer = MakeDeformer(MakeGrid(41));
    deformer.useChunking = false;
    deformer.deformationMagnitudeScale = 2.0f;
    Access::Init(deformer);
    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});
    ASSERT_EQ(Access::Running(deformer), 1);

    body.SetActive(false);
    Frames(1);  // the routine would resume now: it is ended instead
    EXPECT_EQ(Access::Running(deformer), 0);
    EXPECT_EQ(Access::Slots(deformer)[0].get(), nullptr);
    EXPECT_EQ(MovedCount(deformer),
              8 * static_cast<int>(kDentBlock));  // its moves so far are kept...
    EXPECT_NE(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));

    body.SetActive(true);
    Frames(1);  // ...and written back on the component's next frame
    EXPECT_EQ(Access::DeformingMesh(deformer)->vertices(), Access::Current(deformer));
    EXPECT_TRUE(Access::Slots(deformer).empty());
}

TEST_F(MeshDeformerTest, DentsUnderWayWhenTheirObjectOrTheSceneGoesAreDropped) {
    clock->perReading = 0.001;
    MeshDeformer& dying = MakeDeformer(MakeGrid(41));
    dying.useChunking = false;
    dying.deformationMagnitudeScale = 2.0f;
    MeshDeformer& kept = MakeDeformer(MakeGrid(41), &other);
    kept.useChunking = false;
    kept.deformationMagnitudeScale = 2.0f;
    dying.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});
    kept.AddDeformPoint({0, 0, 0}, &body, {0, -30, 0});

    scene.Destroy(&body);
    Frames(2);
    EXPECT_EQ(Access::Running(kept), 1);  // still running when the scene is torn down
}

TEST_F(MeshDeformerTest, AVelocityTooShortForADirectionMovesNothing) {
    MeshDeformer& deformer = MakeDeformer(MakeGrid(5));
    Frames(1);
    const auto version = Access::DeformingMesh(deformer)->version();
    deformer.AddDeformPoint({0, 0, 0}, &other, {1e-6f, 0, 0});
    deformer.AddDeformPoint({0, 0, 0}, &other, {0, 0, 0});
    EXPECT_EQ(MovedCount(deformer), 0);
    EXPECT_EQ(Access::DeformingMesh(deformer)->version(), version);
    EXPECT_EQ(Access::Running(deformer), 0);
    EXPECT_EQ(Access::Slots(deformer)[0].get(), nullptr);
    EXPECT_EQ(Access::Changes(deformer).size(), 2u);
}

TEST_F(MeshDeformerTest, TemplateCopiesTakeTheConfigurationAndTheSceneCanBindTheRestore) {
    engine::GameObject& original = scene.CreateTemplate("car");
    MeshDeformer& configured = MakeDeformer(MakeGrid(5), &original);
    configured.maxVertsPerChunk = 7;
    configured.useChunking = false;  // chunk 0 stays every vertex, so the restore undoes the dent
    configured.ignoreObjects = {&other};

    engine::GameObject& copy = scene.Instantiate(original);
    MeshDeformer& deformer = *copy.GetComponent<MeshDeformer>();
    EXPECT_FALSE(deformer.useThreading);
    EXPECT_EQ(deformer.maxVertsPerChunk, 7);
    EXPECT_FALSE(deformer.useChunking);
    ASSERT_EQ(deformer.ignoreObjects.size(), 1u);
    EXPECT_EQ(deformer.ignoreObjects[0].get(), &other);

    Frames(1);
    deformer.AddDeformPoint({0, 0, 0}, &other, {0, -30, 0});
    ASSERT_GT(MovedCount(deformer), 0);
    const engine::MethodInfo* restore =
        engine::TypeOf<MeshDeformer>().FindMethod("ReturnChunksToOriginal");
    ASSERT_NE(restore, nullptr);
    const engine::Value index(0);
    restore->invoke(deformer, std::span<const engine::Value>(&index, 1));
    EXPECT_EQ(MovedCount(deformer), 0);
}

class RecordingDraw final : public engine::DebugDraw {
public:
    struct Shape {
        bool box;
        glm::vec3 center;
        glm::vec4 colour;
    };
    void SetMatrix(const glm::mat4&) override {}
    void DrawSolidBox(const glm::vec3& center, const glm::vec3&, const glm::vec4& rgba) override {
        shapes.push_back({true, center, rgba});
    }
    void DrawSphere(const glm::vec3& center, float, const glm::vec4& rgba) override {
        shapes.push_back({false, center, rgba});
    }
    std::vector<Shape> shapes;
};

TEST_F(MeshDeformerTest, DebugDrawingShowsTheChosenChunkOnly) {
    EXPECT_EQ(Access::GizmoColour(MG_GizmoType::Chunk), glm::vec4(0, 1, 1, 0.5f));
    EXPECT_EQ(Access::GizmoColour(MG_GizmoType::Bounds), glm::vec4(1, 1, 0, 0.5f));
    EXPECT_EQ(Access::GizmoColour(MG_GizmoType::None), glm::vec4(1, 1, 1, 0.5f));

    MeshDeformer& deformer = MakeDeformer(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    deformer.useChunking = false;
    Access::Init(deformer);

    RecordingDraw none;
    deformer.DrawGizmos(none);
    EXPECT_TRUE(none.shapes.empty());

    Access::SetSpecificChunk(deformer, 0);
    RecordingDraw chunk;
    deformer.DrawGizmos(chunk);
    ASSERT_EQ(chunk.shapes.size(), 4u);  // its box, its three vertices
    EXPECT_TRUE(chunk.shapes[0].box);
    EXPECT_EQ(chunk.shapes[0].colour, Access::GizmoColour(MG_GizmoType::Bounds));
    EXPECT_EQ(chunk.shapes[2].center, glm::vec3(1, 0, 0));
    EXPECT_FALSE(chunk.shapes[3].box);
    EXPECT_EQ(chunk.shapes[3].colour, Access::GizmoColour(MG_GizmoType::Chunk));

    Access::SetSpecificChunk(deformer, 1);  // past the last chunk
    RecordingDraw past;
    deformer.DrawGizmos(past);
    EXPECT_TRUE(past.shapes.empty());
}

}  // namespace
}  // namespace MeshDeformer::testing
