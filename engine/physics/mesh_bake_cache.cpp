/*
 * Keeps baked shapes by mesh, mesh version and convexity, so that later requests reuse them. Get
 * bakes on the calling thread or waits for a bake already running, while GetOrStart leaves the
 * work to a PendingBake's own thread. Both go through Find, which moves a finished background
 * result into its entry.
 */
#include "engine/physics/mesh_bake_cache.h"

#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"

namespace engine {

PendingBake::PendingBake(MeshBakeInput input, std::function<void()> first)
    : meshId_(input.meshId),
      convex_(input.convex),
      thread_(
          [this, input = std::move(input), first = std::move(first)](std::stop_token stop) mutable {
              if (first) first();
              // A stopped bake is never read: its owners are gone.
              shape_ = BakeMeshShape(std::move(input), stop);
              // Stored after shape_, with release order, so a thread that acquires true here also
              // sees the finished shape.
              ready_.store(true, std::memory_order_release);
              ready_.notify_all();
          }) {}

MeshBakeCache& MeshBakeCache::Shared() {
    static MeshBakeCache cache;
    return cache;
}

MeshBakeCache::Entry* MeshBakeCache::Find(const std::shared_ptr<Mesh>& mesh, bool convex) {
    Entry* entry = entries_.Find(mesh, mesh->version(), convex);
    if (entry && entry->pending && entry->pending->ready()) {
        entry->shape = entry->pending->shape();
        entry->pending.reset();
    }
    return entry;
}

std::shared_ptr<const BakedMeshShape> MeshBakeCache::Get(const std::shared_ptr<Mesh>& mesh,
                                                         bool convex) {
    if (!mesh) return nullptr;
    if (Entry* entry = Find(mesh, convex)) {
        // May be null: a failed bake is kept too, not retried on each call.
        if (!entry->pending) return entry->shape;
        entry->pending->Wait();
        // The entry's own shape is still null here; the second Find fills it from the finished
        // bake.
        return Find(mesh, convex)->shape;
    }
    ++bakesStarted_;
    auto shape = BakeMeshShape(MakeBakeInput(*mesh, convex));
    entries_.Keep(mesh, mesh->GetInstanceID(), mesh->version(), convex, Entry{shape, nullptr});
    return shape;
}

MeshBakeCache::Found MeshBakeCache::GetOrStart(const std::shared_ptr<Mesh>& mesh, bool convex) {
    if (!mesh) return {true, nullptr, nullptr};
    if (Entry* entry = Find(mesh, convex)) {
        if (entry->pending) return {false, nullptr, entry->pending};
        return {true, entry->shape, nullptr};
    }
    ++bakesStarted_;
    // The mesh is copied here, on the caller's thread, so the bake never reads the Mesh itself.
    auto pending =
        std::make_shared<const PendingBake>(MakeBakeInput(*mesh, convex), beforeBackgroundBake);
    entries_.Keep(mesh, mesh->GetInstanceID(), mesh->version(), convex, Entry{nullptr, pending});
    return {false, nullptr, pending};
}

std::size_t MeshBakeCache::size() { return entries_.size(); }

}  // namespace engine
