/*
 * Holds a mesh's vertex attributes, index list and sub-mesh runs, and derives bounds, normals and
 * tangents from them. Positions come first: the other setters check their input against the
 * current vertex count or index list and throw before changing anything, so stored indices stay
 * within the vertices. SetTriangles goes through SetSubMesh, which works out a run's box and
 * vertex range. Changes end in Touch, so a reader can compare version numbers to learn that its
 * data is out of date.
 */
#include "engine/mesh/mesh.h"

#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>

namespace engine {
namespace {

std::uint64_t NextMeshId() {
    // Meshes are made on the main thread, but ids must never repeat; atomic costs nothing here.
    static std::atomic<std::uint64_t> next{1};
    // Returns the value before the increment, so the first mesh gets 1.
    return next++;
}

template <class T>
void DropIfMismatched(std::vector<T>& attribute, std::size_t count) {
    // Data of the right length is kept untouched: moving the vertices without changing their
    // number leaves the old normals, tangents and uvs in place until they are set or recalculated.
    if (attribute.size() != count) attribute.clear();
}

}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

// Only the data is copied; the version starts again at 0, whatever the source's was.
Mesh::Mesh(const Mesh& other) : id_(NextMeshId()) { CopyDataFrom(other); }

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        CopyDataFrom(other);
        // The id stays the same on assignment, so the version is the only sign that the contents
        // changed.
        Touch();
    }
    return *this;
}

void Mesh::CopyDataFrom(const Mesh& other) {
    // Everything but the identity and the version, which stay this mesh's own.
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    tangents_ = other.tangents_;
    uv_ = other.uv_;
    indices_ = other.indices_;
    subMeshes_ = other.subMeshes_;
    bounds_ = other.bounds_;
}

// bounds_ and the sub-meshes' boxes are not recomputed here; after moving vertices, call
// RecalculateBounds for the whole box and SetSubMesh for a run's.
void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    const std::size_t before = vertices_.size();
    vertices_.assign(vertices.begin(), vertices.end());
    DropIfMismatched(normals_, vertices_.size());
    DropIfMismatched(tangents_, vertices_.size());
    DropIfMismatched(uv_, vertices_.size());
    // The triangles fitted the old count, so only a shrink can leave them naming lost vertices.
    if (vertices_.size() < before && !TrianglesFitVertices()) {
        indices_.clear();
        subMeshes_.clear();
    }
    Touch();
}

bool Mesh::TrianglesFitVertices() const {
    const std::size_t count = vertices_.size();
    for (std::uint32_t i : indices_)
        if (i >= count) return false;
    for (const SubMeshDescriptor& run : subMeshes_) {
        if (run.baseVertex == 0) continue;  // its indices were checked above
        for (int i = run.indexStart; i < run.indexStart + run.indexCount; ++i) {
            // Added in 64 bits because baseVertex may be negative: index 2 with base -3 must come
            // out as -1 and be refused, not wrap round to a huge unsigned number.
            const std::int64_t v =
                static_cast<std::int64_t>(indices_[static_cast<std::size_t>(i)]) + run.baseVertex;
            if (v < 0 || static_cast<std::size_t>(v) >= count) return false;
        }
    }
    return true;
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    // An empty span is allowed and removes the normals; any other length must match. Tangents and
    // uvs follow the same rule.
    if (!normals.empty() && normals.size() != vertices_.size())
        throw std::out_of_range("normals must match the vertex count");
    normals_.assign(normals.begin(), normals.end());
    Touch();
}

void Mesh::SetTangents(std::span<const glm::vec4> tangents) {
    if (!tangents.empty() && tangents.size() != vertices_.size())
        throw std::out_of_range("tangents must match the vertex count");
    tangents_.assign(tangents.begin(), tangents.end());
    Touch();
}

void Mesh::SetUV(std::span<const glm::vec2> uv) {
    if (!uv.empty() && uv.size() != vertices_.size())
        throw std::out_of_range("uvs must match the vertex count");
    uv_.assign(uv.begin(), uv.end());
    Touch();
}

void Mesh::SetTriangles(std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0) throw std::out_of_range("index count must be a multiple of 3");
    for (std::uint32_t i : indices)
        if (i >= vertices_.size()) throw std::out_of_range("triangle index beyond the vertices");
    indices_.assign(indices.begin(), indices.end());
    // One entry must exist before SetSubMesh(0) will accept the index. That call then fills in the
    // box and vertex range and bumps the version.
    subMeshes_.assign(1, SubMeshDescriptor{});
    SetSubMesh(0, SubMeshDescriptor{0, static_cast<int>(indices_.size()), 0, {}, 0, 0});
}

void Mesh::SetSubMeshCount(int count) {
    if (count < 0) throw std::out_of_range("negative sub-mesh count");
    subMeshes_.resize(static_cast<std::size_t>(count));
    Touch();
}

void Mesh::SetSubMesh(int index, const SubMeshDescriptor& d) {
    if (index < 0 || index >= subMeshCount()) throw std::out_of_range("no such sub-mesh");
    if (d.indexStart < 0 || d.indexCount < 0 ||
        static_cast<std::size_t>(d.indexStart) + static_cast<std::size_t>(d.indexCount) >
            indices_.size())
        throw std::out_of_range("sub-mesh run outside the index list");
    // The caller's bounds, firstVertex and vertexCount are overwritten below. The run is stored
    // only after all its indices have passed, so a throw leaves the old entry as it was.
    SubMeshDescriptor run = d;
    std::uint32_t lo = UINT32_MAX, hi = 0;
    bool any = false;
    for (int i = d.indexStart; i < d.indexStart + d.indexCount; ++i) {
        const std::int64_t v = static_cast<std::int64_t>(indices_[i]) + d.baseVertex;
        if (v < 0 || static_cast<std::size_t>(v) >= vertices_.size())
            throw std::out_of_range("sub-mesh index beyond the vertices");
        const auto u = static_cast<std::uint32_t>(v);
        // The box starts as a point at the first vertex; growing a default box instead could take
        // in space that the run doesn't touch.
        if (!any) run.bounds = Bounds(vertices_[u], glm::vec3(0.0f));
        run.bounds.Encapsulate(vertices_[u]);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        any = true;
    }
    run.firstVertex = any ? static_cast<int>(lo) : 0;
    // This is the span from lowest to highest vertex, not the number of different ones: indices 2,
    // 5 and 9 give firstVertex 2 and vertexCount 8.
    run.vertexCount = any ? static_cast<int>(hi - lo + 1) : 0;
    if (!any) run.bounds = Bounds();
    subMeshes_[static_cast<std::size_t>(index)] = run;
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        glm::vec3 lo = vertices_[0], hi = vertices_[0];
        for (const glm::vec3& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    Touch();
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        const glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // Corners that share a vertex are smoothed together; a hard edge needs separate vertices
        // at the same position.
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (glm::vec3& n : normals_) {
        const float length = glm::length(n);
        // A vertex that no triangle uses, or whose face normals cancel out, has length 0 and gets
        // straight up instead of a division by zero.
        n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    Touch();
}

void Mesh::RecalculateTangents() {
    const std::size_t count = vertices_.size();
    // Tangents are built against the normals, so these must exist first. When they are made here,
    // the version goes up twice in one call.
    if (normals_.size() != count) RecalculateNormals();
    std::vector<glm::vec3> tan(count, glm::vec3(0.0f)), bitan(count, glm::vec3(0.0f));
    // Without uvs the sums stay zero, and each vertex takes the perpendicular fallback below.
    if (uv_.size() == count) {
        for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
            const std::uint32_t i[3] = {indices_[t], indices_[t + 1], indices_[t + 2]};
            glm::vec3 s, u;
            if (!TriangleTangentShare(vertices_, uv_, i, s, u)) continue;
            for (std::uint32_t k : i) {
                tan[k] += s;
                bitan[k] += u;
            }
        }
    }
    tangents_.resize(count);
    for (std::size_t v = 0; v < count; ++v) {
        const glm::vec3& n = normals_[v];
        // Gram-Schmidt against the normal; without uvs pick any perpendicular direction.
        glm::vec3 t = tan[v] - n * glm::dot(n, tan[v]);
        if (glm::dot(t, t) < 1e-12f) {
            // The axis must not be nearly parallel to n, or the cross product would vanish. For n
            // = (0, 1, 0) the x axis is used and t becomes (0, 0, 1).
            const glm::vec3 axis = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            t = glm::cross(axis, n);
        }
        t = glm::normalize(t);
        // Mirrored uvs turn the summed bitangent against cross(n, t) and give -1; a zero bitangent
        // gives +1.
        const float w = glm::dot(glm::cross(n, t), bitan[v]) < 0.0f ? -1.0f : 1.0f;
        tangents_[v] = glm::vec4(t, w);
    }
    Touch();
}

}  // namespace engine
