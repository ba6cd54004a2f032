/*
 * Merges the opaque sub-meshes of many parts into one world-space mesh per look, a look being a
 * material or a flat colour with its highlight. Fingerprint hashes the parts, and Rebuild does
 * nothing while the hash it is given matches the last build. Otherwise it clears the old batches,
 * gathers vertices and indices per look on the CPU, and uploads each look that got indices.
 */
#include "engine/render/static_batches.h"

#include <bit>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <map>
#include <tuple>

#include "engine/core/fnv1a.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {

void HashVector(Fnv1a& hash, const glm::vec4& v) {
    for (int i = 0; i < 4; ++i) hash.Float(v[i]);
}

bool Opaque(const MeshRenderer& r, int subMesh) { return r.SurfaceColorOf(subMesh).a >= 1.0f; }

// What a batch is keyed by: the material, or the flat colour and highlight without one.
using LookKey = std::tuple<const Material*, float, float, float, float, float>;

LookKey KeyOf(const MeshRenderer& r, int subMesh) {
    // With a material the flat values are zeroed, so renderers sharing it land in one batch even
    // if their own colours differ.
    if (const Material* m = r.MaterialOf(subMesh)) return {m, 0, 0, 0, 0, 0};
    const glm::vec4& c = r.ColorOf(subMesh);
    return {nullptr, c.r, c.g, c.b, c.a, r.specular};
}

// A batch's data gathered on the CPU before it goes up.
struct Gathered {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    int parts = 0;
};

}  // namespace

bool StaticBatches::Mergeable(const MeshRenderer& renderer) { return !renderer.paintOverlay; }

// The hash depends on order, so the same parts listed differently cause a rebuild. Of a material
// it takes only the address and surface colour, as batches keep a pointer to it.
std::uint64_t StaticBatches::Fingerprint(const std::vector<Part>& parts) {
    Fnv1a h;
    for (const Part& p : parts) {
        h.Word(reinterpret_cast<std::uintptr_t>(p.renderer));
        h.Word(p.mesh->GetInstanceID());
        h.Word(p.mesh->version());
        for (int c = 0; c < 4; ++c) HashVector(h, p.model[c]);
        for (int s = 0; s < p.mesh->subMeshCount(); ++s) {
            const Material* m = p.renderer->MaterialOf(s);
            h.Word(reinterpret_cast<std::uintptr_t>(m));
            HashVector(h, p.renderer->SurfaceColorOf(s));  // an opaque one may turn see-through
            if (!m) h.Float(p.renderer->specular);
        }
    }
    return h.value();
}

// Abandoning has to come before the batches are destroyed. Dropping built_ makes the next Rebuild
// run even for an unchanged fingerprint.
void StaticBatches::Clear(bool abandon) {
    if (abandon)
        for (auto& b : batches_) b->buffers.Abandon();
    batches_.clear();
    merged_.clear();
    built_ = false;
}

bool StaticBatches::Rebuild(const std::vector<Part>& parts, std::uint64_t fingerprint) {
    if (built_ && fingerprint == fingerprint_) return false;
    Clear();
    built_ = true;
    fingerprint_ = fingerprint;
    // An empty list still clears the old batches and is remembered as built, but is not counted as
    // a rebuild.
    if (parts.empty()) return false;
    ++rebuilds_;
    std::map<LookKey, Gathered> looks;
    std::vector<std::int64_t> remap;  // mesh vertex -> batch vertex, for one part and look
    for (const Part& p : parts) {
        const Mesh& mesh = *p.mesh;
        const std::vector<glm::vec3>& positions = mesh.vertices();
        const std::vector<glm::vec3>* normals = &mesh.normals();
        Mesh withNormals;  // only for a mesh that came without normals, as MeshBuffers does
        if (normals->size() != positions.size()) {
            withNormals = mesh;
            withNormals.RecalculateNormals();
            normals = &withNormals.normals();
        }
        const bool hasUvs = mesh.uv().size() == positions.size();
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // multiplies a normal's x by 0.5. Lengths are not restored here.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(p.model)));
        const std::vector<std::uint32_t>& indices = mesh.triangles();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            if (!Opaque(*p.renderer, s)) continue;
            Gathered& g = looks[KeyOf(*p.renderer, s)];
            const SubMeshDescriptor& d = mesh.GetSubMesh(s);
            remap.assign(positions.size(), -1);
            const auto first = static_cast<std::size_t>(std::max(d.indexStart, 0));
            // A range past the end is cut short: start 6 and count 12 over 15 indices stops at 15,
            // not 18.
            const auto last = std::min(indices.size(),
                                       first + static_cast<std::size_t>(std::max(d.indexCount, 0)));
            for (std::size_t i = first; i < last; ++i) {
                // The sum is signed, so index 2 with base -5 gives -3, which turns into a huge
                // unsigned value and fails the range check.
                const auto v =
                    static_cast<std::size_t>(static_cast<std::int64_t>(indices[i]) + d.baseVertex);
                if (v >= positions.size()) continue;  // the mesh's own checks keep this away
                // A vertex is copied on first use only: in an empty batch, indices 7, 8, 9, 9, 8,
                // 10 become 0, 1, 2, 2, 1, 3.
                if (remap[v] < 0) {
                    remap[v] = static_cast<std::int64_t>(g.positions.size());
                    g.positions.push_back(glm::vec3(p.model * glm::vec4(positions[v], 1.0f)));
                    g.normals.push_back(normalMatrix * (*normals)[v]);
                    g.uvs.push_back(hasUvs ? mesh.uv()[v] : glm::vec2(0.0f));
                }
                g.indices.push_back(static_cast<std::uint32_t>(remap[v]));
            }
            ++g.parts;
        }
        // The renderer is recorded even when some or all of its sub-meshes were skipped as
        // see-through.
        merged_.insert(p.renderer);
    }
    for (auto& [key, g] : looks) {
        if (g.indices.empty()) continue;
        Mesh merged;
        merged.SetVertices(g.positions);
        merged.SetNormals(g.normals);
        merged.SetUV(g.uvs);
        merged.SetTriangles(g.indices);
        auto batch = std::make_unique<Batch>();
        batch->buffers.Upload(merged);
        batch->material = std::get<0>(key);
        batch->color = {std::get<1>(key), std::get<2>(key), std::get<3>(key), std::get<4>(key)};
        batch->specular = std::get<5>(key);
        batch->parts = g.parts;
        batches_.push_back(std::move(batch));
    }
    return true;
}

}  // namespace engine
