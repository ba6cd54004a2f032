/*
 * Recomputes normals and tangents for just the vertices whose triangles changed, instead of for
 * the whole mesh. Build makes a table from each vertex to the triangles using it, and the other
 * steps read that table, so they need the same index list it was built from. AffectedBy turns
 * moved vertices into the set to redo, with its cost. Normals are refreshed before tangents, which
 * are made perpendicular to them.
 */
#include "engine/deform/surface_refresh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/mesh/mesh.h"

namespace MeshDeformer {

// A counting sort: corners are counted one slot ahead, then summed into start offsets. Indices
// {0,1,2, 2,1,3} with 4 vertices give offsets {0,1,3,5,6} and triangles {0, 0,3, 0,3, 3}, each
// entry being a triangle's first index position.
void SurfaceRefresh::Build(std::span<const std::uint32_t> indices, std::size_t vertexCount) {
    offsets_.assign(vertexCount + 1, 0);
    const std::size_t whole = indices.size() - indices.size() % 3;
    for (std::size_t i = 0; i < whole; ++i)
        if (indices[i] < vertexCount) ++offsets_[indices[i] + 1];
    for (std::size_t v = 0; v < vertexCount; ++v) offsets_[v + 1] += offsets_[v];
    triangles_.assign(offsets_[vertexCount], 0);
    // Next free slot per vertex, a copy because the offsets must stay as the starts.
    std::vector<std::uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
    // A triangle naming one vertex twice is listed twice for it: the full recompute adds its
    // face to that vertex twice as well.
    for (std::size_t t = 0; t < whole; t += 3)
        for (std::size_t k = 0; k < 3; ++k)
            if (const std::uint32_t v = indices[t + k]; v < vertexCount)
                triangles_[fill[v]++] = static_cast<std::uint32_t>(t);
    indexCount_ = indices.size();
    built_ = true;
}

// A moved vertex changes the faces of its triangles, so all their corners need redoing. In the
// example above, moving vertex 0 affects 0, 1 and 2, with work 1 + 2 + 2 = 5.
SurfaceRefresh::Affected SurfaceRefresh::AffectedBy(std::span<const std::uint32_t> indices,
                                                    std::span<const std::uint32_t> moved) const {
    Affected affected;
    const std::size_t count = offsets_.empty() ? 0 : offsets_.size() - 1;
    std::vector<bool> mark(count, false);
    for (const std::uint32_t m : moved) {
        if (m >= count) continue;
        for (std::uint32_t j = offsets_[m]; j < offsets_[m + 1]; ++j)
            for (std::size_t k = 0; k < 3; ++k)
                if (const std::uint32_t v = indices[triangles_[j] + k]; v < count && !mark[v]) {
                    mark[v] = true;
                    affected.vertices.push_back(v);
                }
        // A vertex in no triangle still gets the full recompute's fallback normal.
        if (!mark[m]) {
            mark[m] = true;
            affected.vertices.push_back(m);
        }
    }
    std::sort(affected.vertices.begin(), affected.vertices.end());
    for (const std::uint32_t v : affected.vertices) affected.work += offsets_[v + 1] - offsets_[v];
    return affected;
}

void SurfaceRefresh::RefreshNormals(std::span<const glm::vec3> vertices,
                                    std::span<const std::uint32_t> indices,
                                    const Affected& affected, std::span<glm::vec3> normals) const {
    for (const std::uint32_t v : affected.vertices) {
        glm::vec3 sum(0.0f);
        for (std::uint32_t j = offsets_[v]; j < offsets_[v + 1]; ++j) {
            const std::uint32_t t = triangles_[j];
            const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            // Left unnormalized, so larger triangles weigh more.
            sum += glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        }
        const float length = glm::length(sum);
        normals[v] = length > 0.0f ? sum / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void SurfaceRefresh::RefreshTangents(std::span<const glm::vec3> vertices,
                                     std::span<const std::uint32_t> indices,
                                     std::span<const glm::vec2> uv,
                                     std::span<const glm::vec3> normals, const Affected& affected,
                                     std::span<glm::vec4> tangents) const {
    // Without one uv per vertex the sums stay zero and every affected vertex takes the fallback
    // tangent below.
    const bool mapped = uv.size() == vertices.size();
    for (const std::uint32_t v : affected.vertices) {
        glm::vec3 tan(0.0f), bitan(0.0f);
        if (mapped) {
            for (std::uint32_t j = offsets_[v]; j < offsets_[v + 1]; ++j) {
                const std::uint32_t t = triangles_[j];
                const std::uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
                glm::vec3 s, u;
                if (!engine::TriangleTangentShare(vertices, uv, i, s, u)) continue;
                tan += s;
                bitan += u;
            }
        }
        const glm::vec3& n = normals[v];
        glm::vec3 t = tan - n * glm::dot(n, tan);
        if (glm::dot(t, t) < 1e-12f) {
            // The axis must not be near parallel to the normal, or the cross product would vanish.
            // Normal (0,1,0) picks X and gives tangent (0,0,1).
            const glm::vec3 axis = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            t = glm::cross(axis, n);
        }
        t = glm::normalize(t);
        // Handedness: -1 where the uvs are mirrored, +1 also when the bitangent sum is zero.
        const float w = glm::dot(glm::cross(n, t), bitan) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = glm::vec4(t, w);
    }
}

}  // namespace MeshDeformer
