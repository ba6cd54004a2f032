/*
 * Keeps a GPU copy of a mesh and draws it one sub-mesh at a time. Upload interleaves the vertices,
 * works out their box, and turns the sub-meshes into index runs with the base vertex already
 * added; Draw then needs only a run's start and count. The GL names double as state: a zero vertex
 * array means nothing is there to draw, and makes the next Upload create the objects afresh.
 */
#include "engine/render/mesh_buffers.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/common.hpp>
#include <utility>

#include "engine/mesh/mesh.h"

namespace engine {
namespace {

// Layout of one vertex in the buffer. Upload takes stride and offsets from this struct, so
// reordering fields is harmless, but a new field reaches the shaders only with an attribute
// pointer of its own.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

}  // namespace

MeshBuffers::~MeshBuffers() { Reset(); }

// The source's names become 0, so its destructor does not delete the objects that now belong here.
MeshBuffers::MeshBuffers(MeshBuffers&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)),
      vbo_(std::exchange(other.vbo_, 0)),
      ebo_(std::exchange(other.ebo_, 0)),
      version_(other.version_),
      runs_(std::move(other.runs_)),
      min_(other.min_),
      max_(other.max_) {}

MeshBuffers& MeshBuffers::operator=(MeshBuffers&& other) noexcept {
    // Without this test a self-move would delete the very objects it is meant to keep.
    if (this != &other) {
        Reset();
        vao_ = std::exchange(other.vao_, 0);
        vbo_ = std::exchange(other.vbo_, 0);
        ebo_ = std::exchange(other.ebo_, 0);
        version_ = other.version_;
        runs_ = std::move(other.runs_);
        min_ = other.min_;
        max_ = other.max_;
    }
    return *this;
}

// The checks mean that an object never uploaded, or abandoned, makes no GL call when destroyed.
void MeshBuffers::Reset() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    Abandon();
}

// The version and the box keep their last values, so uploadedVersion() alone does not tell whether
// the GL objects still exist.
void MeshBuffers::Abandon() {
    vao_ = vbo_ = ebo_ = 0;
    runs_.clear();
}

void MeshBuffers::Upload(const Mesh& mesh) {
    // The layout is set once. glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at
    // that moment, so vbo_ is bound before it; later uploads refill the same buffers and the
    // layout stays valid.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(kPositionAttribute);
        glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(kNormalAttribute);
        glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(kUvAttribute);
        glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);  // recorded in the vertex array
    } else {
        // The vertex array brings its index buffer back with it, but the GL_ARRAY_BUFFER binding
        // is not part of its state and is set by hand.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }

    const std::vector<glm::vec3>& positions = mesh.vertices();
    const std::vector<glm::vec3>* normals = &mesh.normals();
    Mesh withNormals;  // only used for a mesh that came without normals
    // A normal list of the wrong length counts as none. The mesh is const, so the normals are
    // worked out on a copy, which must outlive the loop below.
    if (normals->size() != positions.size()) {
        withNormals = mesh;
        withNormals.RecalculateNormals();
        normals = &withNormals.normals();
    }
    const std::vector<glm::vec2>& uvs = mesh.uv();
    const bool hasUvs = uvs.size() == positions.size();
    std::vector<Vertex> vertices(positions.size());
    // Starting at the first vertex keeps the origin out of the box: x from 5 to 7 gives a minimum
    // of 5, not 0. An empty mesh gets a zero box.
    min_ = max_ = positions.empty() ? glm::vec3(0.0f) : positions.front();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        vertices[i] = {positions[i], (*normals)[i], hasUvs ? uvs[i] : glm::vec2(0.0f)};
        min_ = glm::min(min_, positions[i]);
        max_ = glm::max(max_, positions[i]);
    }

    // Orphaning the old store lets the driver keep drawing from it while we fill the new one.
    const auto vertexBytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices.data(), GL_DYNAMIC_DRAW);
    runs_.clear();
    bool based = false;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const SubMeshDescriptor& d = mesh.GetSubMesh(s);
        runs_.push_back({d.indexStart, d.indexCount});
        based = based || d.baseVertex != 0;
    }
    // ES 3.0 has no base-vertex draw: a run that adds one to its indices gets its own copy
    // of them with the base already added, so one plain draw call serves both APIs.
    const std::vector<std::uint32_t>& indices = mesh.triangles();
    std::vector<std::uint32_t> rebased;
    // Two sub-meshes that share indices 0, 1, 2 with base vertices 0 and 4 become 0, 1, 2, 4, 5,
    // 6, with runs starting at 0 and 3. Once one sub-mesh has a base, all are copied, since only
    // one index buffer is uploaded.
    if (based) {
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const SubMeshDescriptor& d = mesh.GetSubMesh(s);
            Run& run = runs_[static_cast<std::size_t>(s)];
            run.indexStart = static_cast<int>(rebased.size());
            const auto first = static_cast<std::size_t>(std::max(d.indexStart, 0));
            // A run reaching past the index list is cut at its end; one starting beyond it copies
            // nothing and gets a count of 0, which Draw skips.
            const auto last = std::min(indices.size(),
                                       first + static_cast<std::size_t>(std::max(d.indexCount, 0)));
            // The sum is signed and 64 bits wide so that a negative base works: index 10 with base
            // -4 gives 6.
            for (std::size_t i = first; i < last; ++i)
                rebased.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(indices[i]) +
                                                             d.baseVertex));
            run.indexCount = static_cast<int>(rebased.size()) - run.indexStart;
        }
    }
    const std::vector<std::uint32_t>& uploaded = based ? rebased : indices;
    const auto indexBytes = static_cast<GLsizeiptr>(uploaded.size() * sizeof(std::uint32_t));
    // This target belongs to the bound vertex array, so the fill must come before the unbinding
    // below.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, uploaded.data(), GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    version_ = mesh.version();
}

void MeshBuffers::Draw(int subMesh) const {
    if (!vao_ || subMesh < 0 || subMesh >= subMeshCount()) return;
    const Run& run = runs_[static_cast<std::size_t>(subMesh)];
    if (run.indexCount <= 0) return;
    glBindVertexArray(vao_);
    // With a buffer bound, the last argument is an offset in bytes: a run starting at index 3
    // begins at byte 12.
    glDrawElements(GL_TRIANGLES, run.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(run.indexStart) *
                                                 sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

}  // namespace engine
