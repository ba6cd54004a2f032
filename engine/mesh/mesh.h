#pragma once
// A triangle mesh: vertex positions with optional normals, tangents and uvs, one index list
// split into sub-meshes, and its bounding box. Main thread only; to use a mesh's data on another
// thread, copy what you need first.
//
// Every Mesh has an identity number of its own (a copy gets a new one) and a version that
// every write bumps, so that the renderer and colliders know when to take the data up again.

#include <cmath>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "engine/core/bounds.h"

namespace engine {

/// A run of the index list drawn with one material.
struct SubMeshDescriptor {
    int indexStart = 0;
    int indexCount = 0;
    int baseVertex = 0;  ///< added to each index of the run
    Bounds bounds;       ///< of the run's vertices; recomputed by SetSubMesh
    int firstVertex = 0;
    int vertexCount = 0;

    friend bool operator==(const SubMeshDescriptor&, const SubMeshDescriptor&) = default;
};

class Mesh {
public:
    Mesh();
    /// A copy with its own identity number.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    /// Identity number: unique among the meshes of this run.
    std::uint64_t GetInstanceID() const { return id_; }
    /// Bumped by every write.
    std::uint64_t version() const { return version_; }

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    /// Replaces the positions. Normals, tangents and uvs of another length are dropped. When the
    /// new positions are fewer than the triangles name (an index, or an index plus its
    /// sub-mesh's baseVertex, at or beyond the new count), the triangles are dropped too: the
    /// index list is emptied and subMeshCount() becomes 0, as on a new mesh, so no reader ever
    /// follows an index past the end. To rebuild a mesh with fewer vertices, call SetVertices,
    /// then SetTriangles (and SetSubMesh) as usual.
    void SetVertices(std::span<const glm::vec3> vertices);
    const std::vector<glm::vec3>& normals() const { return normals_; }
    void SetNormals(std::span<const glm::vec3> normals);
    /// xyz tangent, w = ±1 handedness of the bitangent.
    const std::vector<glm::vec4>& tangents() const { return tangents_; }
    void SetTangents(std::span<const glm::vec4> tangents);
    const std::vector<glm::vec2>& uv() const { return uv_; }
    void SetUV(std::span<const glm::vec2> uv);

    /// The whole index list (three per triangle), all sub-meshes in order.
    const std::vector<std::uint32_t>& triangles() const { return indices_; }
    /// Replaces the index list with one sub-mesh covering it. Throws std::out_of_range for an
    /// index beyond the vertices or a length that is not a multiple of 3.
    void SetTriangles(std::span<const std::uint32_t> indices);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Resizes the sub-mesh list; new entries are empty runs.
    void SetSubMeshCount(int count);
    const SubMeshDescriptor& GetSubMesh(int index) const { return subMeshes_.at(index); }
    /// Sets one run and recomputes its vertex range and bounds. Throws std::out_of_range for a
    /// run outside the index list.
    void SetSubMesh(int index, const SubMeshDescriptor& descriptor);

    const Bounds& bounds() const { return bounds_; }
    /// Box of all vertices (a zero box for no vertices).
    void RecalculateBounds();
    /// Per-vertex normals from the area-weighted normals of the triangles that use the vertex.
    void RecalculateNormals();
    /// Tangents from the uvs (or any vector perpendicular to the normal when there are none).
    void RecalculateTangents();

private:
    void Touch() { ++version_; }
    void CopyDataFrom(const Mesh& other);
    /// Whether every index, and every index of a run plus its baseVertex, names a vertex.
    bool TrianglesFitVertices() const;

    std::uint64_t id_;
    std::uint64_t version_ = 0;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec4> tangents_;
    std::vector<glm::vec2> uv_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMeshDescriptor> subMeshes_;
    Bounds bounds_;
};

/// One triangle's share of its corners' tangent and bitangent, before the shares are summed
/// per vertex and the tangent made square to the normal: what RecalculateTangents adds, for
/// code that must recompute some vertices to the same bits. False (nothing to add) where the
/// texture mapping is degenerate.
inline bool TriangleTangentShare(std::span<const glm::vec3> vertices, std::span<const glm::vec2> uv,
                                 const std::uint32_t (&i)[3], glm::vec3& tangent,
                                 glm::vec3& bitangent) {
    const glm::vec3 e1 = vertices[i[1]] - vertices[i[0]];
    const glm::vec3 e2 = vertices[i[2]] - vertices[i[0]];
    const glm::vec2 d1 = uv[i[1]] - uv[i[0]];
    const glm::vec2 d2 = uv[i[2]] - uv[i[0]];
    const float det = d1.x * d2.y - d2.x * d1.y;
    if (std::abs(det) < 1e-12f) return false;
    const float r = 1.0f / det;
    tangent = (e1 * d2.y - e2 * d1.y) * r;
    bitangent = (e2 * d1.x - e1 * d2.x) * r;
    return true;
}

}  // namespace engine
