#pragma once
// SurfaceRefresh: a mesh's normals and tangents recomputed only around the vertices that moved.
//
// A vertex's normal and tangent are sums over the triangles that use it, so only the vertices
// sharing a triangle with a moved one can change. Each of those is summed again over all of its
// triangles, in index-list order and with the same arithmetic as Mesh::RecalculateNormals and
// Mesh::RecalculateTangents, so the results are bit for bit those of the full recompute.

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace MeshDeformer {

class SurfaceRefresh {
public:
    /// Lists, per vertex, the triangles of `indices` (three per triangle) that use it. An index
    /// at or beyond `vertexCount` is left out.
    void Build(std::span<const std::uint32_t> indices, std::size_t vertexCount);
    /// Built for this index list length and vertex count.
    bool BuiltFor(std::size_t indexCount, std::size_t vertexCount) const {
        return built_ && indexCount_ == indexCount && offsets_.size() == vertexCount + 1;
    }

    /// The vertices whose normal or tangent depends on a vertex of `moved`, ascending, and the
    /// number of triangle corners that refreshing them visits.
    struct Affected {
        std::vector<std::uint32_t> vertices;
        std::size_t work = 0;
    };
    Affected AffectedBy(std::span<const std::uint32_t> indices,
                        std::span<const std::uint32_t> moved) const;

    /// Rewrites `normals[v]` for each affected v as Mesh::RecalculateNormals would.
    void RefreshNormals(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                        const Affected& affected, std::span<glm::vec3> normals) const;
    /// Rewrites `tangents[v]` for each affected v as Mesh::RecalculateTangents would, from
    /// `normals` (already refreshed); `uv` is used when it has one entry per vertex.
    void RefreshTangents(std::span<const glm::vec3> vertices,
                         std::span<const std::uint32_t> indices, std::span<const glm::vec2> uv,
                         std::span<const glm::vec3> normals, const Affected& affected,
                         std::span<glm::vec4> tangents) const;

private:
    bool built_ = false;
    std::size_t indexCount_ = 0;
    std::vector<std::uint32_t> offsets_;    // per vertex, into triangles_; one past the last
    std::vector<std::uint32_t> triangles_;  // first index of each triangle, ascending per vertex
};

}  // namespace MeshDeformer
