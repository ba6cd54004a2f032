#pragma once
// For each texel of a square texture laid over a mesh's uvs, the point of the surface it shows:
// every triangle is rasterised in uv space and each texel whose centre it covers gets the
// object-space position (and normal) found from its barycentrics. Texels covered by no triangle
// are off the surface. A uniform grid over the positions lets a query visit only the texels
// near a point, so painting does not scan the texture; a second grid of the same cells, where
// each texel is listed in every cell it lies within one spacing of, lets a ray walk only the
// cells it crosses, in order, and stop at the first surface it passes.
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
    /// Column and row of the `i`th surface texel (texel(i) % size, texel(i) / size, kept so
    /// that writing a texel divides nothing).
    int column(int i) const { return column_[static_cast<std::size_t>(i)]; }
    int row(int i) const { return row_[static_cast<std::size_t>(i)]; }
    const glm::vec3& position(int i) const { return position_[static_cast<std::size_t>(i)]; }
    /// Unit normal of the surface there (the triangle's own when the mesh has no normals).
    const glm::vec3& normal(int i) const { return normal_[static_cast<std::size_t>(i)]; }
    /// The surface texel shown at texture index `index`, or -1 off the surface.
    int SurfaceIndexOf(int index) const { return surfaceIndex_[static_cast<std::size_t>(index)]; }
    /// Typical object-space distance between neighbouring surface texels.
    float spacing() const { return spacing_; }
    /// Corners of the box holding every surface point (both zero when there is none).
    const glm::vec3& boxLow() const { return origin_; }
    const glm::vec3& boxHigh() const { return high_; }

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
    void BuildRayGrid();

    int size_ = 0;
    float spacing_ = 0.0f;
    std::vector<int> texel_;
    std::vector<std::uint16_t> column_, row_;
    std::vector<glm::vec3> position_;
    std::vector<glm::vec3> normal_;
    std::vector<int> surfaceIndex_;
    // Grid: surface texels are stored sorted by cell; cell c holds [cellStart_[c],
    // cellStart_[c + 1]).
    glm::vec3 origin_{0.0f};
    glm::vec3 high_{0.0f};
    float cell_ = 1.0f;
    int dims_[3] = {1, 1, 1};
    std::vector<int> cellStart_;
    // Ray grid: cells of the same size over the box grown by rayReach_; cell c lists (by surface
    // texel, ascending) rayTexel_[rayCellStart_[c] .. rayCellStart_[c + 1]).
    float tolerance_ = 1e-6f;
    float rayReach_ = 1e-6f;
    glm::vec3 rayOrigin_{0.0f};
    int rayDims_[3] = {1, 1, 1};
    std::vector<int> rayCellStart_;
    std::vector<int> rayTexel_;
};

}  // namespace engine
