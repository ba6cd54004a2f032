#pragma once
// One mesh on the GPU: a vertex array with interleaved positions, normals and uvs (attributes
// 0, 1 and 2; uvs are zero for a mesh without them), an index buffer, and the sub-mesh runs to
// draw. Owns its GL objects; main thread, with the GL context that created them current.

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class Mesh;

class MeshBuffers {
public:
    /// Vertex attribute locations the shaders bind to.
    static constexpr unsigned int kPositionAttribute = 0;
    static constexpr unsigned int kNormalAttribute = 1;
    static constexpr unsigned int kUvAttribute = 2;

    MeshBuffers() = default;
    ~MeshBuffers();
    MeshBuffers(MeshBuffers&& other) noexcept;
    MeshBuffers& operator=(MeshBuffers&& other) noexcept;
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    /// Copies the mesh's current vertices, normals (worked out here when the mesh has none),
    /// uvs, indices and sub-mesh runs to the GPU, creating the GL objects on the first call.
    void Upload(const Mesh& mesh);
    /// Mesh::version() at the last Upload.
    std::uint64_t uploadedVersion() const { return version_; }

    /// Box around the uploaded vertices in the mesh's own space, worked out at Upload (the
    /// mesh's own bounds are not kept up to date by every writer of its vertices).
    const glm::vec3& boundsMin() const { return min_; }
    const glm::vec3& boundsMax() const { return max_; }

    int subMeshCount() const { return static_cast<int>(runs_.size()); }
    /// Draws one sub-mesh's triangles with whatever program is in use. Out-of-range: nothing.
    void Draw(int subMesh) const;

    /// Forgets the GL objects without deleting them: their context is gone and took them along.
    void Abandon();

private:
    // Where a sub-mesh's indices sit in the uploaded index buffer, its base vertex added.
    struct Run {
        int indexStart = 0;
        int indexCount = 0;
    };
    void Reset();

    unsigned int vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::uint64_t version_ = 0;
    std::vector<Run> runs_;
    glm::vec3 min_{0.0f}, max_{0.0f};
};

}  // namespace engine
