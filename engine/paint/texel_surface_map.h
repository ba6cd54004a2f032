#pragma once
// For each texel of a square texture laid over a mesh's uvs, the point of the surface it shows:
// every triangle is rasterised in uv space and each texel whose centre it covers gets the
// object-space position (and normal) found from its barycentrics. Texels covered by no triangle
// are off the surface. A uniform grid over the positions lets a query visit only the texels
// near a point, so painting does not scan the texture.
//
// Built once per mesh and texture size (Shared keeps one copy per mesh while anyone holds it);
// immutable afterwards, so it may be read from any thread. Build itself is main thread or a
// copy of the mesh's data.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class Mesh;

class TexelSurfaceMap {
public:
    /// Largest side accepted: the texture's limit of texels.
    static constexpr int kMaxSize = 4096;

    /// Rasterises the triangles of the sub-meshes whose bit is set in `subMeshMask` (bit i:
    /// sub-mesh i; sub-meshes from 64 on follow bit 63) into a `size` x `size` texture. Throws
    /// std::invalid_argument for a size outside 1..kMaxSize. A mesh without uvs has no texel on
    /// the surface.
    TexelSurfaceMap(const Mesh& mesh, int size, std::uint64_t subMeshMask = ~std::uint64_t{0});

    /// The map of `mesh` at `size`, built on first request and shared while held.
    static std::shared_ptr<const TexelSurfaceMap> Shared(const Mesh& mesh, int size,
                                                         std::uint64_t subMeshMask);

    int size() const { return size_; }
    /// Texels on the surface.
    int count() const { return static_cast<int>(texel_.size()); }
    /// Index (row * size + column) in the texture of the `i`th surface texel.
    int texel(int i) const { return texel_[static_cast<std::size_t>(i)]; }
    const glm::vec3& position(int i) const { return position_[static_cast<std::size_t>(i)]; }
    /// Unit normal of the surface there (the triangle's own when the mesh has no normals).
    const glm::vec3& normal(int i) const { return normal_[static_cast<std::size_t>(i)]; }
    /// The surface texel shown at texture index `index`, or -1 off the surface.
    int SurfaceIndexOf(int index) const { return surfaceIndex_[static_cast<std::size_t>(index)]; }
    /// Typical object-space distance between neighbouring surface texels.
    float spacing() const { return spacing_; }

    /// Calls fn(i) for every surface texel i whose position may lie within `radius` of `center`
    /// (object space); the caller measures the real distance. Visits only the grid cells the
    /// sphere overlaps.
    template <class F>
    void ForEachNear(const glm::vec3& center, float radius, F&& fn) const {
        int lo[3], hi[3];
        if (!CellRange(center, radius, lo, hi)) return;
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y) {
                const int row = (z * dims_[1] + y) * dims_[0];
                const int first = cellStart_[static_cast<std::size_t>(row + lo[0])];
                const int last = cellStart_[static_cast<std::size_t>(row + hi[0] + 1)];
                for (int i = first; i < last; ++i) fn(i);
            }
    }

    /// The first point of the surface along the ray `origin + t * direction` (object space)
    /// with t in [tMin, tMax]: the ray's point nearest the first surface texel it passes within
    /// one texel spacing of. With `facingOnly`, texels whose normal faces along the ray (the
    /// inside of a far panel seen through a gap) are passed by. Writes the surface texel and t;
    /// false when it passes none.
    bool FirstAlongRay(const glm::vec3& origin, const glm::vec3& direction, float tMin, float tMax,
                       int& surfaceTexel, float& t, bool facingOnly = false) const;

private:
    bool CellRange(const glm::vec3& center, float radius, int lo[3], int hi[3]) const;
    void BuildGrid();

    int size_ = 0;
    float spacing_ = 0.0f;
    std::vector<int> texel_;
    std::vector<glm::vec3> position_;
    std::vector<glm::vec3> normal_;
    std::vector<int> surfaceIndex_;
    // Grid: surface texels are stored sorted by cell; cell c holds [cellStart_[c],
    // cellStart_[c + 1]).
    glm::vec3 origin_{0.0f};
    float cell_ = 1.0f;
    int dims_[3] = {1, 1, 1};
    std::vector<int> cellStart_;
};

}  // namespace engine
