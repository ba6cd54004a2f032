#pragma once
// The undented positions and triangles of a shared mesh, copied once per version and shared by
// its deformers: every copy of a template keeps the same ones to put its body back to, so only
// the first copy pays for them.
//
// An entry is keyed by the mesh's identity and holds the mesh weakly, so a mesh that dies frees
// its entry (at the next copy kept), and a write to the mesh (a new version) replaces it. Main
// thread only; the data handed out is immutable and may be read on any thread.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <variant>
#include <vector>

#include "engine/mesh/mesh_keyed_map.h"

namespace MeshDeformer {

struct UndentedMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> triangles;
};

class UndentedMeshCache {
public:
    /// The cache the deformers share.
    static UndentedMeshCache& Shared();

    /// The positions and triangles of `mesh` as it is now.
    std::shared_ptr<const UndentedMesh> Get(const std::shared_ptr<const engine::Mesh>& mesh);
    /// Copies made so far: for tests and benchmarks.
    std::uint64_t copies() const { return copies_; }

private:
    engine::MeshKeyedMap<std::monostate, std::shared_ptr<const UndentedMesh>> entries_;
    std::uint64_t copies_ = 0;
};

}  // namespace MeshDeformer
