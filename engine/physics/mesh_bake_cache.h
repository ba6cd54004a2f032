#pragma once
// Collision data baked once per mesh and shared: every copy of a template carries the same mesh,
// so the first collider that needs it bakes and the others take that bake.
//
// An entry is keyed by the mesh's identity, its version and the convex flag; it holds the mesh
// weakly, so a mesh that dies frees its entry (at the next bake kept), and a write to the mesh
// (a new version) makes the next look-up bake anew. A bake can run on a thread of its own: the
// look-up then hands out a PendingBake that colliders poll between steps; colliders asking for
// the same mesh meanwhile share it. Main thread only, except inside a PendingBake's thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "engine/mesh/mesh_keyed_map.h"
#include "engine/physics/mesh_bake.h"

namespace engine {

/// A bake running on its own thread. Dropping the last owner asks it to stop and waits for it.
class PendingBake {
public:
    /// Starts baking `input`; `first` (may be empty) runs on the thread before the bake.
    explicit PendingBake(MeshBakeInput input, std::function<void()> first = {});
    PendingBake(const PendingBake&) = delete;
    PendingBake& operator=(const PendingBake&) = delete;

    std::uint64_t meshId() const { return meshId_; }
    bool convex() const { return convex_; }
    /// The bake has finished (shape() is then final).
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    /// The finished bake (null for a mesh with nothing to build from); null before ready().
    std::shared_ptr<const BakedMeshShape> shape() const { return ready() ? shape_ : nullptr; }
    /// Blocks until ready().
    void Wait() const { ready_.wait(false, std::memory_order_acquire); }

private:
    std::uint64_t meshId_;
    bool convex_;
    std::shared_ptr<const BakedMeshShape> shape_;  // written by the thread before ready_
    std::atomic<bool> ready_{false};
    std::jthread thread_;  // last: joined before what it writes goes
};

class MeshBakeCache {
public:
    /// The cache the mesh colliders share.
    static MeshBakeCache& Shared();

    /// What a look-up found: a finished bake (`ready`, `shape` maybe null for a mesh with
    /// nothing to build from), or a bake under way.
    struct Found {
        bool ready = false;
        std::shared_ptr<const BakedMeshShape> shape;
        std::shared_ptr<const PendingBake> pending;
    };

    /// The bake of `mesh`'s current version for `convex`; bakes it now, on this thread, when
    /// there is none (waiting for one under way rather than baking twice).
    std::shared_ptr<const BakedMeshShape> Get(const std::shared_ptr<Mesh>& mesh, bool convex);
    /// The bake when there is one, else one under way, started on its own thread if needed.
    Found GetOrStart(const std::shared_ptr<Mesh>& mesh, bool convex);

    /// Entries of meshes still alive (dead meshes' entries are dropped first).
    std::size_t size();
    /// Bakes started so far, on this thread or another: for tests and benchmarks.
    std::uint64_t bakesStarted() const { return bakesStarted_; }
    /// Tests: runs on each background bake's thread before it bakes, to hold it up.
    std::function<void()> beforeBackgroundBake;

private:
    struct Entry {
        std::shared_ptr<const BakedMeshShape> shape;
        std::shared_ptr<const PendingBake> pending;  // null once the bake is taken in
    };

    /// The entry for `mesh`'s current version, or null; takes a finished pending bake in.
    Entry* Find(const std::shared_ptr<Mesh>& mesh, bool convex);

    MeshKeyedMap<bool, Entry> entries_;  // by convex flag
    std::uint64_t bakesStarted_ = 0;
};

}  // namespace engine
