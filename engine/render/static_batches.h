#pragma once
// The opaque parts of objects that stay put (see StillTracker), merged into one draw per look:
// their sub-meshes laid out in world space in one buffer for each material (or flat colour and
// highlight, for sub-meshes without one). The renderer rebuilds them whenever the set of parts
// or anything they were built from changes, so a merged object that moves, changes or goes is
// drawn on its own (or not at all) from that frame on. Main thread, with the GL context current.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/render/mesh_buffers.h"

namespace engine {

class Mesh;
class MeshRenderer;
struct Material;

class StaticBatches {
public:
    /// A still object to merge: all its opaque sub-meshes go in.
    struct Part {
        const MeshRenderer* renderer;
        const Mesh* mesh;
        glm::mat4 model;  // where it stays
    };
    /// One merged draw. The material's colour, texture and highlight are read when drawn.
    struct Batch {
        MeshBuffers buffers;  // one sub-mesh, in world space
        const Material* material = nullptr;
        glm::vec4 color{1.0f};  // without a material
        float specular = 0.0f;  // without a material
        int parts = 0;          // sub-meshes merged
    };

    /// Whether a renderer can be merged at all: it shows no paint (which follows its own uvs
    /// and texture each frame).
    static bool Mergeable(const MeshRenderer& renderer);
    /// What Rebuild would be built from, to compare between frames: the parts, their meshes'
    /// identities and versions, placements and their sub-meshes' looks.
    static std::uint64_t Fingerprint(const std::vector<Part>& parts);

    /// Builds the batches from `parts` (all Mergeable) if `fingerprint` differs from the one
    /// they were built from; returns whether it built any (rebuilds() counts those times).
    bool Rebuild(const std::vector<Part>& parts, std::uint64_t fingerprint);
    /// Drops every batch (no GL calls when `abandon`: the context is gone).
    void Clear(bool abandon = false);

    const std::vector<std::unique_ptr<Batch>>& batches() const { return batches_; }
    /// Whether `renderer`'s opaque sub-meshes are drawn by a batch.
    bool Merged(const MeshRenderer* renderer) const { return merged_.contains(renderer); }
    std::uint64_t rebuilds() const { return rebuilds_; }

private:
    std::vector<std::unique_ptr<Batch>> batches_;
    std::unordered_set<const MeshRenderer*> merged_;
    std::uint64_t fingerprint_ = 0;
    bool built_ = false;
    std::uint64_t rebuilds_ = 0;
};

}  // namespace engine
