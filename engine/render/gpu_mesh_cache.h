#pragma once
// The GPU copies of the meshes being drawn, keyed by Mesh::GetInstanceID(). A mesh is uploaded
// the first time it is asked for and again only when its version has changed; the copies of
// meshes nobody asked for during a frame are freed at the frame's end. Main thread, with the
// GL context current.

#include <cstdint>
#include <unordered_map>

#include "engine/render/mesh_buffers.h"

namespace engine {

class Mesh;

class GpuMeshCache {
public:
    /// The GPU copy of `mesh`, uploaded now if it is new or changed; marks it used this frame.
    /// The reference stays valid until EndFrame or Abandon.
    const MeshBuffers& Acquire(const Mesh& mesh);
    /// Frees the copies not acquired since the previous EndFrame.
    void EndFrame();

    /// Meshes held on the GPU.
    std::size_t size() const { return entries_.size(); }
    /// Uploads done so far, first ones included.
    std::uint64_t uploadCount() const { return uploads_; }

    /// Forgets every copy without GL calls: the context is gone and took them along.
    void Abandon();

private:
    struct Entry {
        MeshBuffers buffers;
        bool used = false;
    };
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t uploads_ = 0;
};

}  // namespace engine
