#pragma once
// Test-only view of MeshDeformer's run-time state and private steps.

#include <cstdint>
#include <memory>
#include <stop_token>
#include <utility>
#include <vector>

#include "engine/deform/mesh_deformer.h"

namespace MeshDeformer {

struct MeshDeformerTestAccess {
    using D = MeshDeformer;

    static std::vector<DeformChunk> Chunks(const D& d) {
        auto list = d.deformChunks.load();
        return list ? list->chunks : std::vector<DeformChunk>{};
    }
    static bool HasChunkList(const D& d) { return d.deformChunks.load() != nullptr; }
    static const std::vector<glm::vec3>& Current(const D& d) { return d.currentVertices; }
    static std::vector<glm::vec3>& MutableCurrent(D& d) { return d.currentVertices; }
    static const std::vector<glm::vec3>& Initial(const D& d) { return d.initVertices; }
    static const std::vector<ChangedChunks>& Changes(const D& d) { return d.currentChanges; }
    static const std::vector<engine::Ref<engine::GameObject>>& Slots(const D& d) {
        return d.tempIgnoreObjects;
    }
    static int Running(const D& d) { return d.deformationsRunning; }
    static bool CollisionMeshReady(const D& d) { return d.collisionMeshReady.load(); }
    static bool BakeThreadStarted(const D& d) { return d.thread.joinable(); }
    static bool SetUpThreadStarted(const D& d) { return d.chunkThread.joinable(); }
    static const std::shared_ptr<engine::Mesh>& DeformingMesh(const D& d) {
        return d.deformingMesh;
    }
    static bool Initialized(const D& d) { return d.isInitialized; }

    static void Init(D& d) { d.Init(); }
    static void UpdateMesh(D& d) { d.UpdateMesh(); }
    /// Waits for every worker, current and retired.
    static void WaitForThreads(D& d) {
        d.chunkThread.Join();
        d.thread.Join();
        for (auto& worker : d.retiredThreads) worker.Join();
    }
    /// Runs one set-up of the current vertices as generation `generation` on this thread.
    static void RunSetUp(D& d, std::uint64_t generation, std::stop_token stop = {}) {
        d.ChunkSetUp(d.deformingMesh->bounds(), d.CaptureSetUpInput(generation), stop);
    }

    /// A collision bake counted as UpdateMesh counts it, of the mesh as it is now, but not run.
    struct Bake {
        engine::MeshBakeInput input;
        std::uint64_t generation = 0;
    };
    static Bake StartBake(D& d) {
        return {engine::MakeBakeInput(*d.deformingMesh, d.meshColliderToUpdate->convex()),
                ++d.bakeGeneration};
    }
    /// Runs `bake` to its end on this thread, as its baking thread would.
    static void FinishBake(D& d, Bake bake) {
        d.UpdateCollisionMesh(std::move(bake.input), bake.generation, {});
    }
    /// The baked shape waiting for the next frame's hand-over, or null; left in place.
    static std::shared_ptr<const engine::BakedMeshShape> PendingBake(const D& d) {
        auto baked = d.bakedShape.load();
        return baked ? baked->shape : nullptr;
    }

    static glm::vec4 GizmoColour(MG_GizmoType type) { return D::GetGizmoColour(type); }
    static void SetSpecificChunk(D& d, int chunk) { d.specificChunk = chunk; }
};

}  // namespace MeshDeformer
