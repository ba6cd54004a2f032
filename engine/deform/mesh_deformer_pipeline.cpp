// The deformer's pipeline: the write-back of what the dents moved, the chunk set-up and the
// collision bake, on the deformer's one background thread (or on the spot where the scene wants
// its work done in the frame), and the hand-over of their results on the main thread.

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/deform/chunking.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace MeshDeformer {

void MeshDeformer::Submit(Job job) {
    if (!Threaded()) {
        waitingJob.reset();  // of an older state; a running job's results are too old as well
        const std::uint64_t generation = job.bake ? ++bakeGeneration : 0;
        if (job.bake) ++bakesStarted;
        RunJob(std::move(job), generation, {});
        return;
    }
    // The newest wins: a job still waiting is of an older state. A set-up alone (the first one)
    // keeps a waiting bake, which is still of the newest state there is.
    if (waitingJob && !job.bake) job.bake = std::move(waitingJob->bake);
    waitingJob = std::move(job);
    StartWaitingJob();
}

void MeshDeformer::StartWaitingJob() {
    // Not while a bake waits for its hand-over: the next one started would make it too old.
    if (!waitingJob || worker.IsAlive() || collisionMeshReady.load(std::memory_order_acquire))
        return;
    worker.Join();  // finished: joining is immediate
    Job job = std::move(*waitingJob);
    waitingJob.reset();
    const std::uint64_t generation = job.bake ? ++bakeGeneration : 0;
    if (job.bake) ++bakesStarted;
    worker.Start([this, generation, job = std::move(job)](std::stop_token stop) mutable {
        const int live = liveThreads.fetch_add(1, std::memory_order_relaxed) + 1;
        int peak = peakLiveThreads.load(std::memory_order_relaxed);
        while (peak < live && !peakLiveThreads.compare_exchange_weak(peak, live)) {
        }
        RunJob(std::move(job), generation, stop);
        liveThreads.fetch_sub(1, std::memory_order_relaxed);
    });
}

void MeshDeformer::RunJob(Job job, std::uint64_t bakeGen, std::stop_token stop) {
    ChunkSetUp(job.box, std::move(job.setUp), stop);
    if (job.bake && !stop.stop_requested())
        UpdateCollisionMesh(std::move(*job.bake), bakeGen, stop);
}

std::shared_ptr<const ChunkList> MeshDeformer::SetUpChunksNow() {
    // A set-up still running or waiting is older: would its result still come, the generation
    // drops it.
    std::optional<ChunkListCache::Key> share = ShareKey();
    if (AdoptSharedList(share)) return deformChunks.load();
    SetUpInput input = CaptureSetUpInput(++setUpGeneration);
    input.share = std::move(share);
    ChunkSetUp(deformingMesh->bounds(), std::move(input), {});
    return deformChunks.load();
}

std::optional<ChunkListCache::Key> MeshDeformer::ShareKey() const {
    if (!baseMesh || !deformingMesh) return std::nullopt;
    const std::vector<glm::vec3>& base = baseMesh->vertices();
    // The set-up reads the positions and the deformed mesh's box (unchunked: the shared box).
    if (base.size() != currentVertices.size() ||
        (!base.empty() &&
         std::memcmp(base.data(), currentVertices.data(), base.size() * sizeof(glm::vec3)) != 0))
        return std::nullopt;
    const engine::Bounds& own = deformingMesh->bounds();
    const engine::Bounds& shared = baseMesh->bounds();
    if (std::memcmp(&own.center, &shared.center, sizeof(glm::vec3)) != 0 ||
        std::memcmp(&own.size, &shared.size, sizeof(glm::vec3)) != 0)
        return std::nullopt;
    return ChunkListCache::Key{baseMesh, baseMesh->GetInstanceID(), baseMesh->version(),
                               useChunking, maxVertsPerChunk};
}

bool MeshDeformer::AdoptSharedList(const std::optional<ChunkListCache::Key>& key) {
    if (!key || deformChunks.load()) return false;
    std::shared_ptr<const ChunkList> list = ChunkListCache::Shared().Find(*key);
    if (!list) return false;
    // Its generation was another deformer's; ours continue after it, so that a set-up of ours
    // still under way (of the same undented state) cannot replace it, and later ones can.
    setUpGeneration = std::max(setUpGeneration, list->generation);
    deformChunks.StoreIfNewer(std::move(list));
    return true;
}

MeshDeformer::SetUpInput MeshDeformer::CaptureSetUpInput(std::uint64_t generation) const {
    SetUpInput input;
    input.generation = generation;
    input.useChunking = useChunking;
    input.maxVertsPerChunk = maxVertsPerChunk;
    input.baseBounds = baseMesh ? baseMesh->bounds() : engine::Bounds();
    input.vertexCount = currentVertices.size();
    if (useChunking) input.vertices = currentVertices;
    return input;
}

void MeshDeformer::ChunkSetUp(engine::Bounds box, SetUpInput input, std::stop_token stop) {
    auto list = std::make_shared<ChunkList>();
    list->generation = input.generation;
    if (input.useChunking) {
        auto chunks = BuildChunks(box, input.vertices, input.maxVertsPerChunk, stop);
        if (!chunks) return;
        list->chunks = std::move(*chunks);
    } else {
        // The unchanged shared mesh's box, not the one passed in.
        list->chunks = SingleChunk(input.baseBounds, input.vertexCount);
    }
    list->boxes = PackBoxes(list->chunks);
    if (stop.stop_requested()) return;
    setUpsBuilt.fetch_add(1, std::memory_order_relaxed);
    if (input.share) ChunkListCache::Shared().Store(*input.share, list);
    deformChunks.StoreIfNewer(std::move(list));
}

void MeshDeformer::UpdateMesh() {
    meshDirty = false;
    writeBackPending = false;
    backgroundWriteBack = false;
    if (!deformingMesh) return;
    engine::Mesh& mesh = *deformingMesh;
    // The vertices that moved since this deformer's last write-back, while the mesh is still as
    // it left it (nobody else wrote to it since).
    std::vector<std::uint32_t> moved;
    const bool known = surfaceKnown && mesh.version() == surfaceVersion &&
                       mesh.vertices().size() == currentVertices.size();
    if (known)
        for (std::size_t i = 0; i < currentVertices.size(); ++i)
            // Bit for bit: a zero turning negative changes the normals' bits too.
            if (std::memcmp(&mesh.vertices()[i], &currentVertices[i], sizeof(glm::vec3)) != 0)
                moved.push_back(static_cast<std::uint32_t>(i));
    // Returns of chunks already whole: the mesh, its chunks and its collider are all current.
    if (known && moved.empty()) return;
    ++writeBacks;
    mesh.SetVertices(currentVertices);
    mesh.SetTriangles(undented->triangles);
    mesh.SetSubMeshCount(static_cast<int>(submeshes.size()));
    for (std::size_t i = 0; i < submeshes.size(); ++i)
        mesh.SetSubMesh(static_cast<int>(i), submeshes[i]);
    RefreshSurface(mesh, moved, known);
    SubmitAfterWriteBack(mesh);
}

void MeshDeformer::SubmitAfterWriteBack(engine::Mesh& mesh) {
    surfaceVersion = mesh.version();
    Job job{mesh.bounds(), CaptureSetUpInput(++setUpGeneration), std::nullopt};
    if (engine::MeshCollider* collider = meshColliderToUpdate.get())
        job.bake = engine::MakeBakeInput(mesh, collider->convex());
    Submit(std::move(job));
}

void MeshDeformer::StartBackgroundWriteBack() {
    meshDirty = false;
    backgroundWriteBack = false;
    if (!deformingMesh) return;
    const engine::Mesh& mesh = *deformingMesh;
    surfaceFrom = mesh.version();
    surfaceResult.reset();
    // The same steps as UpdateMesh's whole-mesh refresh, on a mesh of the thread's own: the
    // result is bit for bit what the main thread would have written (the normals and tangents
    // do not depend on the old ones).
    surfaceWorker.Join();
    // Uvs of another length would be dropped by SetVertices on the main thread.
    std::vector<glm::vec2> uv;
    if (mesh.uv().size() == currentVertices.size()) uv = mesh.uv();
    // The runs are read in place: they are set once, at Init, and the thread is joined before
    // the deformer goes.
    surfaceWorker.Start([this, vertices = currentVertices, uv = std::move(uv),
                         fixed = undented](std::stop_token stop) mutable {
        auto result = std::make_shared<engine::Mesh>();
        try {
            result->SetVertices(vertices);
            result->SetUV(uv);
            result->SetTriangles(fixed->triangles);
            result->SetSubMeshCount(static_cast<int>(submeshes.size()));
            for (std::size_t i = 0; i < submeshes.size(); ++i)
                result->SetSubMesh(static_cast<int>(i), submeshes[i]);
        } catch (const std::out_of_range&) {
            return;  // no result: the main thread writes back and reports it as before
        }
        if (stop.stop_requested()) return;
        result->RecalculateNormals();
        result->RecalculateBounds();
        result->RecalculateTangents();
        surfaceResult = std::move(result);  // read once the thread is seen finished
    });
}

void MeshDeformer::TakeBackgroundWriteBack() {
    if (!surfaceFrom || surfaceWorker.IsAlive()) return;
    surfaceWorker.Join();
    const std::uint64_t from = *surfaceFrom;
    surfaceFrom.reset();
    std::shared_ptr<engine::Mesh> result = std::move(surfaceResult);
    if (!deformingMesh) return;
    engine::Mesh& mesh = *deformingMesh;
    // Written by someone else meanwhile: the thread's result would undo that, so the whole
    // write-back is done again, here.
    if (!result || mesh.version() != from) {
        meshDirty = true;
        return;
    }
    ++writeBacks;
    ++backgroundWriteBacks;
    mesh = *result;  // keeps the mesh's identity; one new version
    surfaceKnown = true;
    SubmitAfterWriteBack(mesh);
}

void MeshDeformer::RefreshSurface(engine::Mesh& mesh, const std::vector<std::uint32_t>& moved,
                                  bool known) {
    const std::vector<std::uint32_t>& indices = mesh.triangles();
    const std::size_t count = mesh.vertices().size();
    if (known && mesh.normals().size() == count && mesh.tangents().size() == count) {
        if (!surfaceRefresh.BuiltFor(indices.size(), count)) surfaceRefresh.Build(indices, count);
        const SurfaceRefresh::Affected affected = surfaceRefresh.AffectedBy(indices, moved);
        // Each affected triangle corner costs about what one whole triangle of the full pass
        // does: past as many corners as the mesh has triangles, the full pass is cheaper.
        if (3 * affected.work < indices.size()) {
            std::vector<glm::vec3> normals = mesh.normals();
            surfaceRefresh.RefreshNormals(mesh.vertices(), indices, affected, normals);
            mesh.SetNormals(normals);
            mesh.RecalculateBounds();
            std::vector<glm::vec4> tangents = mesh.tangents();
            surfaceRefresh.RefreshTangents(mesh.vertices(), indices, mesh.uv(), normals, affected,
                                           tangents);
            mesh.SetTangents(tangents);
            ++partialRefreshes;
            return;
        }
    }
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    mesh.RecalculateTangents();
    surfaceKnown = true;
}

void MeshDeformer::UpdateCollisionMesh(engine::MeshBakeInput input, std::uint64_t generation,
                                       std::stop_token stop) {
    auto shape = engine::BakeMeshShape(std::move(input), stop);
    if (!shape || stop.stop_requested()) return;
    // Shape first, flag second: the main thread takes the flag, then the shape.
    bakedShape.StoreIfNewer(
        std::make_shared<const BakeResult>(BakeResult{generation, std::move(shape)}));
    collisionMeshReady.store(true, std::memory_order_release);
}

void MeshDeformer::HandOverBake() {
    if (!collisionMeshReady.exchange(false, std::memory_order_acq_rel)) return;
    // Only the newest bake started is handed over; an older one that finished late is dropped.
    std::shared_ptr<const BakeResult> baked = bakedShape.exchange(nullptr);
    if (meshColliderToUpdate && baked && baked->generation == bakeGeneration) {
        meshColliderToUpdate->SetSharedMesh(deformingMesh, baked->shape);
        ++bakesHandedOver;
    }
}

bool MeshDeformer::Threaded() const {
    // A replay wants each result on the frame that asked for it, whatever the machine's speed:
    // the work is then done on the spot, as without threading.
    return useThreading && !scene().backgroundWorkInFrame();
}

const engine::Transform& MeshDeformer::meshTransform() const {
    if (const engine::MeshFilter* holder = meshToDeform.get()) return holder->transform();
    return transform();
}

void MeshDeformer::StopThreads() {
    waitingJob.reset();
    surfaceFrom.reset();
    surfaceWorker.RequestStop();
    worker.RequestStop();
    surfaceWorker.Join();
    worker.Join();
}

}  // namespace MeshDeformer
