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
    /// For writing the positions behind the deformer's back: it forgets what it knew of them.
    static std::vector<glm::vec3>& MutableCurrent(D& d) {
        d.currentBounds.Forget();
        return d.currentVertices;
    }
    static const std::vector<glm::vec3>& Initial(const D& d) {
        static const std::vector<glm::vec3> none;
        return d.undented ? d.undented->vertices : none;
    }
    static const std::shared_ptr<const UndentedMesh>& Undented(const D& d) { return d.undented; }
    static const std::vector<ChangedChunks>& Changes(const D& d) { return d.currentChanges; }
    static const std::vector<engine::Ref<engine::GameObject>>& Slots(const D& d) {
        return d.tempIgnoreObjects;
    }
    static int Running(const D& d) { return d.deformationsRunning; }
    static bool CollisionMeshReady(const D& d) { return d.collisionMeshReady.load(); }
    /// Whether a background thread was ever started (set-ups and bakes share it).
    static bool ThreadStarted(const D& d) { return d.worker.joinable(); }
    static int WriteBacks(const D& d) { return d.writeBacks; }
    static int BakesStarted(const D& d) { return d.bakesStarted; }
    static int BakesHandedOver(const D& d) { return d.bakesHandedOver; }
    /// Write-backs that refreshed normals and tangents around the moved vertices only.
    static int PartialRefreshes(const D& d) { return d.partialRefreshes; }
    /// Chunk lists this deformer built itself (not taken from another copy of its mesh).
    static int SetUpsBuilt(const D& d) { return d.setUpsBuilt.load(); }
    /// Write-backs whose surface was computed on a thread of their own.
    static int BackgroundWriteBacks(const D& d) { return d.backgroundWriteBacks; }
    /// The deformer's background threads alive now, and the most ever alive at once.
    static int LiveThreads(const D& d) { return d.liveThreads.load(); }
    static int PeakLiveThreads(const D& d) { return d.peakLiveThreads.load(); }
    /// A change waits for the next Update's write-back.
    static bool WriteBackDue(const D& d) { return d.meshDirty || d.writeBackPending; }
    /// Nothing left to do: no change to write back, no job running or waiting, no bake waiting
    /// for its hand-over.
    static bool Settled(const D& d) {
        return !d.meshDirty && !d.writeBackPending && !d.waitingJob && !d.worker.IsAlive() &&
               !d.collisionMeshReady.load() && !d.surfaceFrom;
    }
    static const std::shared_ptr<engine::Mesh>& DeformingMesh(const D& d) {
        return d.deformingMesh;
    }
    static bool Initialized(const D& d) { return d.isInitialized; }

    static void Init(D& d) { d.Init(); }
    static void UpdateMesh(D& d) { d.UpdateMesh(); }
    /// Waits for the running job, then runs the waiting one to its end too unless a bake waits
    /// for its hand-over (which only a frame does).
    static void WaitForThreads(D& d) {
        for (;;) {
            d.surfaceWorker.Join();
            d.worker.Join();
            if (!d.waitingJob || d.collisionMeshReady.load()) return;
            d.StartWaitingJob();
        }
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
