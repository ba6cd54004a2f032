#pragma once
// MeshDeformer: lets an object's mesh be dented at run time and put back.
//
// The vertices are divided into spatial chunks (engine/deform/chunking.h) so that a dent visits
// only the vertices near it. A dent is asked for with AddDeformPoint (a world point, the body
// causing it and a world velocity) or comes from a hard enough collision; it runs as a routine
// that moves vertices under a budget of 1/120 s of real time per frame (the scene's clock: a
// clock driven by the frame count stands still within a frame, so there a dent ends in the frame
// it starts) and, when done, marks the mesh for writing back. The write-back (normals, bounds,
// tangents; normals and tangents only around the moved vertices when that is cheaper), the chunk
// rebuild and the collider rebake then run once in the deformer's next Update, however many
// dents and returns asked for them since the last one.
// ReturnChunksToOriginal puts the chunks a dent visited back to the undented shape.
//
// Threads: with useThreading, the chunk set-up and the collision bake run one after the other
// on one background thread per deformer (but a dent asked for before the first chunk list
// exists builds that list at once, on the main thread, rather than visiting no chunk);
// everything else, including every public operation, is main thread only. A job gets a copy of
// what it reads (taken on the main thread at the write-back) and publishes its results whole:
// the chunk list by an atomic swap of a shared_ptr, the baked shape by a slot plus the
// collisionMeshReady flag. A job is never started while another runs or its bake waits for the
// hand-over: the newest write-back's job waits instead, replacing any older one waiting, and
// starts once the running one is done, so every bake started reaches the collider. Generation
// numbers drop any result older than the newest one started. Destroying the component stops and
// joins its thread. In a scene that wants background work finished within its frame (replays),
// the job runs on the main thread at the write-back, as without useThreading. Threaded, the
// start waits for the first Update (or the first dent), so that a HoldStartUp asked for in the
// same frame can still spread it over later frames.

#include <atomic>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/ref.h"
#include "engine/deform/background_thread.h"
#include "engine/deform/chunk_list_cache.h"
#include "engine/deform/current_bounds.h"
#include "engine/deform/deform_chunk.h"
#include "engine/deform/gizmo.h"
#include "engine/deform/shared_slot.h"
#include "engine/deform/surface_refresh.h"
#include "engine/deform/undented_mesh_cache.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/physics/mesh_bake.h"
#include "engine/physics/mesh_collider.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/schedule/routine.h"

namespace engine {
class DebugDraw;
struct Collision;
}  // namespace engine

namespace MeshDeformer {

struct MeshDeformerTestAccess;

class MeshDeformer : public engine::Component {
public:
    MeshDeformer() = default;
    ~MeshDeformer() override;

    // Scene configuration.
    /// The mesh holder whose mesh is deformed; none: the one on this object.
    engine::Ref<engine::MeshFilter> meshToDeform;
    /// With no meshColliderToUpdate set, take the mesh collider on this object.
    bool useCollisions = true;
    /// The collider that follows the deformed mesh; none: no collider follows it.
    engine::Ref<engine::MeshCollider> meshColliderToUpdate;
    /// Bodies whose collisions never dent.
    std::vector<engine::Ref<engine::GameObject>> ignoreObjects;
    /// False keeps one chunk holding every vertex.
    bool useChunking = true;
    /// A chunk with more vertices than this is split (0 or below counts as 1: one chunk per
    /// position). Vertices at one position are never split apart, however many.
    int maxVertsPerChunk = 100;
    /// Slowest collision that dents, world units/s.
    float minCollisionVelocity = 3.0f;
    /// Collision speed at which a dent reaches its full size, world units/s; faster is clamped.
    float maxCollisionVelocity = 30.0f;
    /// Length of the deformation vector (world units) at maxCollisionVelocity.
    float deformationMagnitudeScale = 1.0f;
    /// Run the chunk set-up and the collision bake on background threads (not in a scene that
    /// wants background work finished within its frame).
    bool useThreading = true;

    /// Dents the mesh at world point `pos`, caused by body `obj` (ignored by collisions until
    /// this dent has ended), along world `velocity`. Initializes the deformer first if needed.
    /// Returns the change index. Main thread.
    int AddDeformPoint(const glm::vec3& pos, engine::Ref<engine::GameObject> obj,
                       const glm::vec3& velocity);
    /// Starts a dent at a world point along a world velocity (clamped to maxCollisionVelocity,
    /// scaled so that maxCollisionVelocity gives deformationMagnitudeScale); `ignoreSlot` is the
    /// position in the ignore slots that the dent frees when it ends. A dent small enough for
    /// one frame's budget has moved its vertices on return; the mesh is written back in the next
    /// Update. Before the first chunk
    /// list exists, it is built first, on this thread. Returns the change index:
    /// the number of dents asked for before this one. Main thread.
    int DeformMesh(const glm::vec3& point, const glm::vec3& velocity, int ignoreSlot);
    /// Sets every vertex of the chunks that dent `changeIndex` visited back to its undented
    /// position (whatever moved it); the mesh is written back in the next Update. Chunk numbers
    /// refer to the current chunk list. An unknown index does nothing. Main thread.
    void ReturnChunksToOriginal(int changeIndex);
    /// Lets the next write-back run off the main thread (normals, bounds and tangents computed
    /// on a thread of its own, the mesh updated in the first Update after it finished): for
    /// dents nobody watches being made, such as a car's dents before it is shown. The mesh and
    /// its collider then get them a frame or more later, with the very same values. Not in a
    /// scene that wants background work finished within its frame. With no dent to write back
    /// or under way it does nothing, so that a later dent is not held back. Main thread.
    void WriteBackInBackground() {
        if (meshDirty || deformationsRunning > 0 || !heldDents.empty()) backgroundWriteBack = true;
    }
    /// Spreads the start-up and the dents asked for from now on over the frames after this one,
    /// one piece per frame from the next frame's Update on: the object's own mesh copy, the
    /// rest of the start, one held dent per frame in order, then the write-back. For a car that has
    /// just arrived, whose dents nobody watches being made: each dent is turned into mesh space
    /// when asked for, so it moves the very same vertices by the same amounts. Ends once the held
    /// dents have started; a return of a change, or Release, starts them all at once. Not in a
    /// scene that wants background work finished within its frame (there it does nothing).
    /// Main thread.
    void HoldStartUp();
    /// Starts at once whatever HoldStartUp still holds. Main thread.
    void Release();
    /// Whether HoldStartUp still holds a piece back.
    bool holding() const { return holding_; }
    /// How many dents have been asked for so far: change indexes run from 0 to this - 1.
    int changeCount() const { return static_cast<int>(currentChanges.size()); }
    /// Chunks in the current list (0 until the first set-up has finished).
    int chunkCount() const;

    /// Debug, set by hand: the chunk DrawGizmos shows with its vertices; -1 shows none.
    int specificChunk = -1;

    /// Per axis, maps value.c from [n.c * fromMagnitude1, n.c * toMagnitude1] to
    /// [n.c * fromMagnitude2, n.c * toMagnitude2], n = value's unit vector (zero for a length up
    /// to 0.00001). Not clamped. An axis where both ends coincide gives 0; a value too short for
    /// a unit vector but not zero gives NaN on its non-zero axes.
    static glm::vec3 RemapVector3(const glm::vec3& value, float fromMagnitude1, float toMagnitude1,
                                  float fromMagnitude2, float toMagnitude2);

    /// Debug drawing (for the renderer, when the object is selected): with specificChunk set,
    /// that chunk's box and vertices; mesh-local space.
    void DrawGizmos(engine::DebugDraw& draw) const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(auto& r) {
        r.Field("meshToDeform", &MeshDeformer::meshToDeform);
        r.Field("useCollisions", &MeshDeformer::useCollisions);
        r.Field("meshColliderToUpdate", &MeshDeformer::meshColliderToUpdate);
        r.Field("ignoreObjects", &MeshDeformer::ignoreObjects);
        r.Field("useChunking", &MeshDeformer::useChunking);
        r.Field("maxVertsPerChunk", &MeshDeformer::maxVertsPerChunk);
        r.Field("minCollisionVelocity", &MeshDeformer::minCollisionVelocity);
        r.Field("maxCollisionVelocity", &MeshDeformer::maxCollisionVelocity);
        r.Field("deformationMagnitudeScale", &MeshDeformer::deformationMagnitudeScale);
        r.Field("useThreading", &MeshDeformer::useThreading);
        r.Property("changeCount", &MeshDeformer::changeCount);
        r.Method("AddDeformPoint", &MeshDeformer::AddDeformPoint);
        r.Method("DeformMesh", &MeshDeformer::DeformMesh);
        r.Method("ReturnChunksToOriginal", &MeshDeformer::ReturnChunksToOriginal);
    }

private:
    friend struct MeshDeformerTestAccess;

    /// What a set-up reads, copied on the main thread at the write-back, so that dents moving
    /// currentVertices meanwhile cannot tear its view.
    struct SetUpInput {
        std::uint64_t generation = 0;
        bool useChunking = true;
        int maxVertsPerChunk = 100;
        engine::Bounds baseBounds;
        std::size_t vertexCount = 0;
        std::vector<glm::vec3> vertices;  // empty without chunking: only the count is read
        /// Set when the vertices are the shared mesh's own: the list is then kept for others.
        std::optional<ChunkListCache::Key> share;
    };
    struct BakeResult {
        std::uint64_t generation = 0;
        std::shared_ptr<const engine::BakedMeshShape> shape;
    };
    /// One write-back's background work: the chunk set-up, then the bake when there is a
    /// collider.
    struct Job {
        engine::Bounds box;
        SetUpInput setUp;
        std::optional<engine::MeshBakeInput> bake;
    };
    // Keeps the running count and the ignore slot right however a routine ends.
    struct RunningDeformation;
    /// A dent asked for while held, already in mesh space.
    struct HeldDent {
        glm::vec3 localPoint;
        glm::vec3 deformation;
        int ignoreSlot;
        int changeIndex;
    };

    void Init();
    /// Runs `job` now (without threading) or hands it to the background thread.
    void Submit(Job job);
    /// Starts the waiting job unless one runs or a bake waits for the hand-over. Main thread.
    void StartWaitingJob();
    /// Moves a finished bake to the collider. Main thread.
    void HandOverBake();
    /// Runs a job's set-up and, when it has one, its bake as generation `bakeGen`. Any thread.
    void RunJob(Job job, std::uint64_t bakeGen, std::stop_token stop);
    /// Builds and publishes a chunk list of the current vertices on the calling thread, for a
    /// dent that comes before any list exists; returns the list. Main thread.
    std::shared_ptr<const ChunkList> SetUpChunksNow();
    /// Copies what a set-up of the current state reads. Main thread.
    SetUpInput CaptureSetUpInput(std::uint64_t generation) const;
    /// The shared-list key of the current state: set while the vertices and the box are still
    /// those of the shared mesh, bit for bit. Main thread.
    std::optional<ChunkListCache::Key> ShareKey() const;
    /// Publishes the shared list for `key` (ShareKey's, which compares every vertex: asked once
    /// by the caller and passed on to the set-up) when there is one; returns whether it did.
    /// Main thread.
    bool AdoptSharedList(const std::optional<ChunkListCache::Key>& key);
    /// Builds the chunk list for `box` (the mesh's bounding box) and publishes it, unless
    /// `stop` is requested or a newer set-up has published. Any thread.
    void ChunkSetUp(engine::Bounds box, SetUpInput input, std::stop_token stop);
    /// The write-back: mesh data, chunk rebuild and bake, for every change since the last one.
    void UpdateMesh();
    /// Starts the write-back of the current vertices on surfaceWorker. Main thread.
    void StartBackgroundWriteBack();
    /// Puts a finished background write-back into the mesh (unless something else wrote to the
    /// mesh meanwhile: then the write-back is done again here) and starts its job. Main thread.
    void TakeBackgroundWriteBack();
    /// After UpdateMesh's write-back of the mesh's own data: the chunk set-up and bake job.
    void SubmitAfterWriteBack(engine::Mesh& mesh);
    /// Normals and tangents of the written-back vertices, only around those that moved when
    /// the mesh is as this deformer last wrote it (`known`) and that is cheaper than the whole
    /// mesh. `moved` is ascending. Main thread.
    void RefreshSurface(engine::Mesh& mesh, const std::vector<std::uint32_t>& moved, bool known);
    /// Bakes the collision data of `input` (the mesh's identity number and convex flag with a
    /// copy of its data) and, unless stopped, sets collisionMeshReady. Any thread.
    void UpdateCollisionMesh(engine::MeshBakeInput input, std::uint64_t generation,
                             std::stop_token stop);
    static glm::vec4 GetGizmoColour(MG_GizmoType type);
    /// Picks the chunks a dent reaches and starts its routine. Main thread.
    std::vector<int> StartDent(const glm::vec3& localPoint, const glm::vec3& deformation,
                               int ignoreSlot);
    /// The held piece of this frame: the start, or the next held dent. Main thread.
    void RunHeldPiece();
    engine::Routine RunDeformationOverFrames(std::vector<int> inRange, glm::vec3 localPoint,
                                             glm::vec3 deformation, int ignoreSlot);

    void StopThreads();
    const engine::Transform& meshTransform() const;
    /// useThreading, unless the scene wants background work finished in the frame.
    bool Threaded() const;

    // Run-time state.
    std::vector<engine::Ref<engine::GameObject>> tempIgnoreObjects;  // one slot per dent
    SharedSlot<ChunkList> deformChunks;  // replaced whole by each set-up; null until the first
    std::shared_ptr<engine::Mesh> baseMesh;
    std::shared_ptr<engine::Mesh> deformingMesh;
    // The undented positions and the triangles, fixed at Init (shared with the other copies of
    // the shared mesh while this one is still the same).
    std::shared_ptr<const UndentedMesh> undented;
    std::vector<glm::vec3> currentVertices;
    CurrentBounds currentBounds;  // of currentVertices, chunk by chunk: dents skip chunks by them
    std::vector<ChangedChunks> currentChanges;
    std::vector<engine::SubMeshDescriptor> submeshes;
    bool isInitialized = false;
    std::atomic<bool> collisionMeshReady{false};
    SharedSlot<BakeResult> bakedShape;
    int deformationsRunning = 0;

    std::uint64_t setUpGeneration = 0;  // of the newest set-up captured
    std::uint64_t bakeGeneration = 0;   // of the newest bake started
    bool meshDirty = false;             // dents or returns moved vertices since the write-back
    bool writeBackPending = false;      // a cut-off dent left moves that were never written back

    // The surface as this deformer last wrote it, for refreshing only what moved: valid while
    // the mesh's version is still surfaceVersion.
    SurfaceRefresh surfaceRefresh;
    std::uint64_t surfaceVersion = 0;
    bool surfaceKnown = false;

    // Counts for tests and benchmarks (main thread, but liveThreads: its job's thread).
    int writeBacks = 0;
    int bakesStarted = 0;
    int bakesHandedOver = 0;
    int partialRefreshes = 0;
    std::atomic<int> setUpsBuilt{0};  // chunk lists built by this deformer, on any thread
    std::atomic<int> liveThreads{0};
    std::atomic<int> peakLiveThreads{0};

    // HoldStartUp's state: on until the held dents have started, none of it in the frame
    // asked for.
    bool holding_ = false;
    std::uint64_t holdFrame_ = 0;
    std::vector<HeldDent> heldDents;
    std::size_t heldStarted = 0;
    bool heldCopyMade = false;  // the holder's own copy, the first held piece

    bool backgroundWriteBack = false;  // the next write-back may run on surfaceWorker
    // The background write-back under way: the mesh's version when it was started (none:
    // nothing under way) and the mesh it fills, read once surfaceWorker has finished.
    std::optional<std::uint64_t> surfaceFrom;
    std::shared_ptr<engine::Mesh> surfaceResult;
    int backgroundWriteBacks = 0;

    std::optional<Job> waitingJob;  // the newest write-back's job, while another runs
    BackgroundThread surfaceWorker;
    // Declared last so that it is stopped and joined before anything its job touches goes.
    BackgroundThread worker;
};

}  // namespace MeshDeformer

ENGINE_EXTERN_TYPE(MeshDeformer::MeshDeformer);
