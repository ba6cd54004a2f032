/*
 * Turns a mesh's triangles, laid out in uv space, into a list of surface texels with positions and
 * normals, then indexes that list for point and ray queries. The constructor rasterises and
 * derives the texel spacing, BuildGrid sorts the list by grid cell, and BuildRayGrid lists the
 * sorted texels again by the cells they reach into. That order matters: the grids take their cell
 * size from the spacing, and the ray grid stores indices that are final only after the sort.
 * Queries then read these arrays without changing them, and Shared hands out one map per key while
 * somebody holds it.
 */
#include "engine/paint/texel_surface_map.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

#include "engine/core/finite.h"
#include "engine/mesh/mesh.h"

namespace engine {
namespace {

// Cells per axis at most: keeps the grid small for a mesh with a few far-flung texels.
constexpr float kMaxCellsPerAxis = 128.0f;
// A cell a few texels wide holds a handful of texels of a surface passing through it.
constexpr float kTexelsPerCell = 4.0f;
// The ray grid lists a texel a little beyond the ray's tolerance, so that rounding in the walk
// never loses one on a cell's border.
constexpr float kRayReachSlack = 1.02f;

}  // namespace

TexelSurfaceMap::TexelSurfaceMap(const Mesh& mesh, int size, std::uint64_t subMeshMask)
    : size_(size) {
    // Checked before anything is allocated. The upper limit also keeps rows and columns small
    // enough for the 16-bit arrays filled in BuildGrid.
    if (size < 1 || size > kMaxSize)
        throw std::invalid_argument("paint texture size " + std::to_string(size) +
                                    " is outside 1.." + std::to_string(kMaxSize));
    const std::size_t texels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    // -1 means off the surface. While rasterising, the other values number texels in the order
    // they were found; BuildGrid replaces them with the sorted numbers.
    surfaceIndex_.assign(texels, -1);
    const auto& vertices = mesh.vertices();
    const auto& uvs = mesh.uv();
    const auto& normals = mesh.normals();
    const auto& indices = mesh.triangles();
    const bool haveNormals = normals.size() == vertices.size();
    double area = 0.0;
    if (uvs.size() == vertices.size()) {
        const float side = static_cast<float>(size);
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            // The shift is capped at 63 because shifting a 64-bit value by 64 or more is
            // undefined; sub-mesh 70 therefore tests bit 63.
            if (!(subMeshMask >> std::min(s, 63) & 1u)) continue;
            const SubMeshDescriptor& run = mesh.GetSubMesh(s);
            // The k + 2 bound drops an incomplete triangle at the end of a run: with 7 indices, k
            // takes 0 and 3, and the seventh index is ignored.
            for (int k = run.indexStart; k + 2 < run.indexStart + run.indexCount; k += 3) {
                std::size_t v[3];
                bool valid = true;
                for (int j = 0; j < 3; ++j) {
                    // Widened to 64 bits so that adding baseVertex cannot overflow before the
                    // range check below.
                    const std::int64_t index =
                        static_cast<std::int64_t>(indices[static_cast<std::size_t>(k + j)]) +
                        run.baseVertex;
                    valid =
                        valid && index >= 0 && index < static_cast<std::int64_t>(vertices.size());
                    // Index 0 is only a placeholder: once one corner is out of range, valid stays
                    // false and the whole triangle is skipped.
                    v[j] = static_cast<std::size_t>(valid ? index : 0);
                }
                if (!valid) continue;
                const glm::vec3 &pa = vertices[v[0]], &pb = vertices[v[1]], &pc = vertices[v[2]];
                const glm::vec3 cross = glm::cross(pb - pa, pc - pa);
                const float crossLength = glm::length(cross);
                // Written as a negated comparison so that NaN is rejected along with zero. A
                // triangle without area has no direction to divide out for its normal.
                if (!(crossLength > 0.0f) || !std::isfinite(crossLength)) continue;
                const glm::vec3 faceNormal = cross / crossLength;
                const glm::vec2 a = uvs[v[0]] * side, b = uvs[v[1]] * side, c = uvs[v[2]] * side;
                // Twice the signed area in texels. The sign depends on the uv winding, and
                // dividing by it makes the weights positive inside for either winding, so mirrored
                // uvs rasterise too.
                const float doubled = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                if (!(std::abs(doubled) > 0.0f) || !std::isfinite(doubled)) continue;
                area += 0.5 * crossLength;
                // Texel centres sit at half-integers; the box is clamped to the texture (uvs
                // outside 0..1 show nothing of it).
                const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
                const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
                // The box is rounded outwards and the weight test below drops the surplus. For
                // minX 2.3 and maxX 5.2 it runs from column 1 to 5. A triangle wholly left of the
                // texture gets x1 below x0, so its loop does not run.
                const int x0 = static_cast<int>(std::max(0.0f, std::floor(minX - 0.5f)));
                const int y0 = static_cast<int>(std::max(0.0f, std::floor(minY - 0.5f)));
                const int x1 = static_cast<int>(std::min(side - 1.0f, std::ceil(maxX - 0.5f)));
                const int y1 = static_cast<int>(std::min(side - 1.0f, std::ceil(maxY - 0.5f)));
                const float inverse = 1.0f / doubled;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        const glm::vec2 q(static_cast<float>(x) + 0.5f,
                                          static_cast<float>(y) + 0.5f);
                        const float wb =
                            ((q.x - a.x) * (c.y - a.y) - (q.y - a.y) * (c.x - a.x)) * inverse;
                        const float wc =
                            ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) * inverse;
                        const float wa = 1.0f - wb - wc;
                        // A small allowance, so a centre on a shared edge is not lost to
                        // rounding on both sides.
                        constexpr float kEdge = -1e-5f;
                        if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
                        int& slot = surfaceIndex_[static_cast<std::size_t>(y) * size + x];
                        if (slot >= 0) continue;  // overlapping uvs: the first triangle keeps it
                        glm::vec3 n = faceNormal;
                        if (haveNormals) {
                            const glm::vec3 blended =
                                normals[v[0]] * wa + normals[v[1]] * wb + normals[v[2]] * wc;
                            const float length = glm::length(blended);
                            // Corner normals that cancel out, or blend to something not finite,
                            // leave the triangle's own normal in place.
                            if (length > 1e-6f && std::isfinite(length)) n = blended / length;
                        }
                        slot = static_cast<int>(texel_.size());
                        texel_.push_back(y * size + x);
                        position_.push_back(pa * wa + pb * wb + pc * wc);
                        normal_.push_back(n);
                    }
            }
        }
    }
    // Spreads the summed triangle area evenly over the texels and takes the side of one share: an
    // area of 4 over 100 texels gives sqrt(0.04) = 0.2.
    spacing_ =
        texel_.empty() ? 0.0f : static_cast<float>(std::sqrt(area / static_cast<double>(count())));
    BuildGrid();
}

// Picks the cell size from the spacing and the extent, then reorders the texel arrays by cell and
// renumbers surfaceIndex_ to match. Surface texel numbers are final only after this.
void TexelSurfaceMap::BuildGrid() {
    glm::vec3 lo(0.0f), hi(0.0f);
    // Starting from a real position keeps the object's origin out of the box when the surface lies
    // away from it.
    if (!position_.empty()) lo = hi = position_.front();
    for (const glm::vec3& p : position_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 extent = hi - lo;
    const float widest = std::max({extent.x, extent.y, extent.z});
    // With spacing 0.5 a cell is 2 wide, but an extent of 1024 raises that to 1024 / 128 = 8. The
    // + 1 in dims_ gives points on the high face a cell of their own, here the 129th.
    cell_ = std::max(spacing_ * kTexelsPerCell, widest / kMaxCellsPerAxis);
    // No texels, or a single point, gives a width of zero, which would be divided by below.
    if (!(cell_ > 0.0f) || !std::isfinite(cell_)) cell_ = 1.0f;
    origin_ = lo;
    high_ = hi;
    for (int a = 0; a < 3; ++a)
        dims_[a] = std::max(1, static_cast<int>(std::floor(extent[a] / cell_)) + 1);
    const std::size_t cells = static_cast<std::size_t>(dims_[0]) * dims_[1] * dims_[2];

    auto cellOf = [&](const glm::vec3& p) {
        int c[3];
        for (int a = 0; a < 3; ++a)
            c[a] = std::clamp(static_cast<int>((p[a] - origin_[a]) / cell_), 0, dims_[a] - 1);
        return (c[2] * dims_[1] + c[1]) * dims_[0] + c[0];
    };
    // Counting sort by cell keeps each cell's texels side by side in memory.
    std::vector<int> cellOfTexel(texel_.size());
    // Counts go one slot to the right so that the running sum leaves each cell's start in its own
    // slot: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5. The extra last slot
    // lets the final cell be read like the others.
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < texel_.size(); ++i) {
        cellOfTexel[i] = cellOf(position_[i]);
        ++cellStart_[static_cast<std::size_t>(cellOfTexel[i]) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    // Write cursors, kept apart because cellStart_ must still hold the starts afterwards.
    std::vector<int> next(cellStart_.begin(), cellStart_.end() - 1);
    std::vector<int> texel(texel_.size());
    std::vector<glm::vec3> position(texel_.size()), normal(texel_.size());
    for (std::size_t i = 0; i < texel_.size(); ++i) {
        const auto to = static_cast<std::size_t>(next[static_cast<std::size_t>(cellOfTexel[i])]++);
        texel[to] = texel_[i];
        position[to] = position_[i];
        normal[to] = normal_[i];
    }
    texel_ = std::move(texel);
    position_ = std::move(position);
    normal_ = std::move(normal);
    column_.resize(texel_.size());
    row_.resize(texel_.size());
    for (std::size_t i = 0; i < texel_.size(); ++i) {
        surfaceIndex_[static_cast<std::size_t>(texel_[i])] = static_cast<int>(i);
        column_[i] = static_cast<std::uint16_t>(texel_[i] % size_);
        row_[i] = static_cast<std::uint16_t>(texel_[i] / size_);
    }
    BuildRayGrid();
}

// Lists each texel in every cell its reach touches, so a ray needs to look only in the cells it
// passes through. Uses the same two-pass counting as BuildGrid, except that one texel may occupy
// several slots.
void TexelSurfaceMap::BuildRayGrid() {
    // The floor keeps the tolerance above zero when the spacing is zero.
    tolerance_ = std::max(spacing_, 1e-6f);
    rayReach_ = tolerance_ * kRayReachSlack + 1e-6f * cell_;
    rayOrigin_ = origin_ - glm::vec3(rayReach_);
    const glm::vec3 extent = high_ - origin_;
    for (int a = 0; a < 3; ++a)
        rayDims_[a] =
            std::max(1, static_cast<int>(std::floor((extent[a] + 2.0f * rayReach_) / cell_)) + 1);
    const std::size_t cells = static_cast<std::size_t>(rayDims_[0]) * rayDims_[1] * rayDims_[2];
    // The cells a texel's reach overlaps: a box of at most two cells a side while the reach is
    // below half a cell (four texels per cell), so each texel is listed a few times at most.
    auto range = [&](const glm::vec3& p, int lo[3], int hi[3]) {
        for (int a = 0; a < 3; ++a) {
            const float from = (p[a] - rayReach_ - rayOrigin_[a]) / cell_;
            const float to = (p[a] + rayReach_ - rayOrigin_[a]) / cell_;
            lo[a] = std::clamp(static_cast<int>(std::floor(from)), 0, rayDims_[a] - 1);
            hi[a] = std::clamp(static_cast<int>(std::floor(to)), 0, rayDims_[a] - 1);
        }
    };
    auto forEachCell = [&](const int lo[3], const int hi[3], auto&& fn) {
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x)
                    fn(static_cast<std::size_t>((z * rayDims_[1] + y) * rayDims_[0] + x));
    };
    rayCellStart_.assign(cells + 1, 0);
    int lo[3], hi[3];
    // The counting pass and the filling pass must visit identical cells, hence the shared range
    // and forEachCell; otherwise the cursors would run into a neighbouring cell's slots.
    for (const glm::vec3& p : position_) {
        range(p, lo, hi);
        forEachCell(lo, hi, [&](std::size_t c) { ++rayCellStart_[c + 1]; });
    }
    for (std::size_t c = 0; c < cells; ++c) rayCellStart_[c + 1] += rayCellStart_[c];
    std::vector<int> next(rayCellStart_.begin(), rayCellStart_.end() - 1);
    rayTexel_.assign(static_cast<std::size_t>(rayCellStart_.back()), 0);
    for (std::size_t i = 0; i < position_.size(); ++i) {
        range(position_[i], lo, hi);
        forEachCell(lo, hi, [&](std::size_t c) {
            rayTexel_[static_cast<std::size_t>(next[c]++)] = static_cast<int>(i);
        });
    }
}

// Gives the inclusive cell range overlapped by the sphere's bounding box, or false when there is
// none. The negated radius test turns away NaN as well as negative values; radius zero is allowed.
bool TexelSurfaceMap::CellRange(const glm::vec3& center, float radius, int lo[3], int hi[3]) const {
    if (texel_.empty() || !IsFinite(center) || !(radius >= 0.0f)) return false;
    for (int a = 0; a < 3; ++a) {
        // Clamped as floats first: a huge radius must not overflow the conversion.
        const float dims = static_cast<float>(dims_[a]);
        // The clamp limits double as markers: with 10 cells, a sphere wholly below the box has to
        // = -1 and one wholly above has from = 10, and both are rejected next.
        const float from = std::clamp((center[a] - radius - origin_[a]) / cell_, -1.0f, dims);
        const float to = std::clamp((center[a] + radius - origin_[a]) / cell_, -1.0f, dims);
        if (!(to >= 0.0f) || !(from < dims)) return false;
        lo[a] = std::max(0, static_cast<int>(std::floor(from)));
        hi[a] = std::min(dims_[a] - 1, static_cast<int>(std::floor(to)));
    }
    return true;
}

bool TexelSurfaceMap::FirstAlongRay(const glm::vec3& origin, const glm::vec3& direction, float tMin,
                                    float tMax, int& surfaceTexel, float& t,
                                    bool facingOnly) const {
    const float length = glm::length(direction);
    if (texel_.empty() || !IsFinite(origin) || !(length > 0.0f) || !std::isfinite(length) ||
        std::isnan(tMin) || std::isnan(tMax))
        return false;
    // Distances below run along the unit vector, so tMin and tMax are scaled by length here and
    // the result is divided by it at the end: a direction of length 2 with tMax 5 searches up to
    // distance 10.
    const glm::vec3 unit = direction / length;
    // The part of the ray inside the ray grid's box (which holds every point within the
    // tolerance of a texel).
    float from = std::max(tMin, -std::numeric_limits<float>::max()) * length;
    float to = std::min(tMax, std::numeric_limits<float>::max()) * length;
    bool moves[3];
    for (int a = 0; a < 3; ++a) {
        const float low = rayOrigin_[a];
        const float high = rayOrigin_[a] + static_cast<float>(rayDims_[a]) * cell_;
        moves[a] = std::abs(unit[a]) >= 1e-12f;
        if (!moves[a]) {
            // A ray parallel to this pair of faces never crosses them, so it must already lie
            // between them.
            if (origin[a] < low || origin[a] > high) return false;
            continue;
        }
        float enter = (low - origin[a]) / unit[a], leave = (high - origin[a]) / unit[a];
        if (enter > leave) std::swap(enter, leave);
        // Each axis narrows the interval to the part between its two faces; if it ends up empty,
        // the ray misses the box.
        from = std::max(from, enter);
        to = std::min(to, leave);
    }
    if (!(from <= to)) return false;

    // Cell by cell along the ray (Amanatides and Woo's walk): a texel within the tolerance of
    // the ray's point at distance s is listed in the cell holding that point, so once the walk
    // has left every cell up to s, nothing nearer than s is left to find.
    const glm::vec3 start = origin + unit * from;
    int cell[3], step[3];
    float next[3], delta[3];
    constexpr float kNever = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        // Rounding can put the entry point just outside the box, so the cell is clamped back in.
        cell[a] = std::clamp(static_cast<int>(std::floor((start[a] - rayOrigin_[a]) / cell_)), 0,
                             rayDims_[a] - 1);
        if (!moves[a]) {
            step[a] = 0;
            next[a] = delta[a] = kNever;
            continue;
        }
        step[a] = unit[a] > 0.0f ? 1 : -1;
        const float border =
            rayOrigin_[a] + static_cast<float>(cell[a] + (step[a] > 0 ? 1 : 0)) * cell_;
        // next is the distance at which the ray crosses the coming border on this axis, delta the
        // distance between borders. With cells 2 wide, a start 3 from the grid's low side and unit
        // 0.5, the border at 4 is reached after 2 more and later ones every 4.
        next[a] = from + (border - start[a]) / unit[a];
        delta[a] = cell_ / std::abs(unit[a]);
    }
    const float tolerance2 = tolerance_ * tolerance_;
    float best = kNever;
    int bestTexel = -1;
    for (;;) {
        const auto c =
            static_cast<std::size_t>((cell[2] * rayDims_[1] + cell[1]) * rayDims_[0] + cell[0]);
        const int last = rayCellStart_[c + 1];
        for (int k = rayCellStart_[c]; k < last; ++k) {
            const auto i = static_cast<std::size_t>(rayTexel_[static_cast<std::size_t>(k)]);
            const glm::vec3 v = position_[i] - origin;
            const float along = glm::dot(v, unit);
            if (along < from || along > to || along >= best) continue;
            if (facingOnly && glm::dot(normal_[i], unit) >= 0.0f) continue;
            // Pythagoras: the squared distance to the texel less the squared distance along the
            // ray is the squared gap to the ray. An offset of (3, 4, 0) from a ray along x gives
            // 25 - 9 = 16.
            if (glm::dot(v, v) - along * along <= tolerance2) {
                best = along;
                bestTexel = static_cast<int>(i);
            }
        }
        const int a =
            next[0] <= next[1] ? (next[0] <= next[2] ? 0 : 2) : (next[1] <= next[2] ? 1 : 2);
        const float leave = next[a];
        // A hit beyond this cell's exit is not final, since a texel listed in the next cell may be
        // nearer; the walk goes on until the best hit is no farther than the exit.
        if (best <= leave || !(leave < to)) break;
        cell[a] += step[a];
        if (cell[a] < 0 || cell[a] >= rayDims_[a]) break;
        next[a] += delta[a];
    }
    // On a miss the caller's surfaceTexel and t are left as they were.
    if (bestTexel < 0) return false;
    surfaceTexel = bestTexel;
    t = best / length;
    return true;
}

// The mesh version is part of the key, so a changed version gets a fresh map while holders of the
// old one keep theirs. The cache holds weak pointers and does not keep a map alive; expired
// entries are swept on each call.
std::shared_ptr<const TexelSurfaceMap> TexelSurfaceMap::Shared(const Mesh& mesh, int size,
                                                               std::uint64_t subMeshMask) {
    using Key = std::tuple<std::uint64_t, std::uint64_t, int, std::uint64_t>;
    static std::map<Key, std::weak_ptr<const TexelSurfaceMap>> cache;
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    const Key key{mesh.GetInstanceID(), mesh.version(), size, subMeshMask};
    // Looking up a new key inserts an empty weak pointer, whose lock gives null and leads to the
    // build. If the constructor throws, that empty entry counts as expired and the next call
    // removes it.
    if (auto held = cache[key].lock()) return held;
    auto built = std::make_shared<const TexelSurfaceMap>(mesh, size, subMeshMask);
    cache[key] = built;
    return built;
}

}  // namespace engine
