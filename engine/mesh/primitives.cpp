#include "engine/mesh/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace engine::primitives {
namespace {

struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }

    std::shared_ptr<Mesh> Finish() const {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetUV(uvs);
        mesh->SetTriangles(indices);
        mesh->RecalculateBounds();
        return mesh;
    }
};

// The cross-shaped net of a box's six faces in the uv square: the top (+y) in the middle, the
// four sides folded out from its edges, the bottom beside them. Faces that meet along a fold
// share their uvs there, so a welded surface needs seams only along the four upright edges and
// the bottom's rim. Lengths keep their proportions, so one texel covers about the same area
// everywhere on a box; no two faces overlap, so a texel belongs to one point of the surface.
class BoxNet {
public:
    BoxNet(const glm::ivec3& cells, const glm::vec3& size) : n_(cells), size_(size) {
        const glm::vec3 s = size_;
        const float width = 2.0f * s.y + 2.0f * s.x, height = 2.0f * s.y + s.z;
        gap_ = 0.02f * std::max(width, height);
        span_ = std::max(width + gap_, height) + gap_;
    }

    // Where lattice point `p` of face (axis, side) lies in the net, in whole cells: the same
    // for two faces exactly when they share the point's uv.
    glm::ivec2 Cell(int axis, int side, const glm::ivec3& p) const {
        const glm::ivec3& n = n_;
        switch (axis * 2 + side) {
            case 0:
                return {p.y, n.y + p.z};
            case 1:
                return {n.y + n.x + (n.y - p.y), n.y + p.z};
            case 2:
                return {2 * n.y + n.x + 1 + p.x, n.y + p.z};  // bottom, beside the cross
            case 3:
                return {n.y + p.x, n.y + p.z};  // top
            case 4:
                return {n.y + p.x, p.y};
            default:
                return {n.y + p.x, n.y + n.z + (n.y - p.y)};
        }
    }

    glm::vec2 Uv(int axis, int side, const glm::ivec3& p) const {
        const glm::vec3 s = size_;
        const glm::vec3 q = glm::vec3(p) / glm::vec3(n_) * s;
        glm::vec2 at;
        switch (axis * 2 + side) {
            case 0:
                at = {q.y, s.y + q.z};
                break;
            case 1:
                at = {s.y + s.x + (s.y - q.y), s.y + q.z};
                break;
            case 2:
                at = {2.0f * s.y + s.x + gap_ + q.x, s.y + q.z};
                break;
            case 3:
                at = {s.y + q.x, s.y + q.z};
                break;
            case 4:
                at = {s.y + q.x, q.y};
                break;
            default:
                at = {s.y + q.x, s.y + s.z + (s.y - q.y)};
                break;
        }
        return (at + 0.5f * gap_) / span_;
    }

private:
    glm::ivec3 n_;
    glm::vec3 size_;
    float gap_ = 0.0f, span_ = 1.0f;
};

// Numbers the points of a lattice of `n` cells per axis that lie on its box's surface, and only
// those, so that what is kept per point grows with the surface: the two x-end slabs, then the two
// y-end strips between them, then the two z-end rows left.
class SurfaceSlots {
public:
    explicit SurfaceSlots(const glm::ivec3& n)
        : n_(n),
          slab_(static_cast<std::size_t>(n.y + 1) * static_cast<std::size_t>(n.z + 1)),
          strip_(static_cast<std::size_t>(n.x - 1) * static_cast<std::size_t>(n.z + 1)),
          row_(static_cast<std::size_t>(n.x - 1) * static_cast<std::size_t>(n.y - 1)) {}

    std::size_t count() const { return 2 * (slab_ + strip_ + row_); }

    std::size_t operator()(const glm::ivec3& p) const {
        const auto u = [](int v) { return static_cast<std::size_t>(v); };
        if (p.x == 0 || p.x == n_.x) return (p.x ? slab_ : 0) + u(p.y) * u(n_.z + 1) + u(p.z);
        const std::size_t x = u(p.x - 1);
        if (p.y == 0 || p.y == n_.y)
            return 2 * slab_ + (p.y ? strip_ : 0) + x * u(n_.z + 1) + u(p.z);
        return 2 * (slab_ + strip_) + (p.z ? row_ : 0) + x * u(n_.y - 1) + u(p.y - 1);
    }

private:
    glm::ivec3 n_;
    std::size_t slab_, strip_, row_;
};

// The points of a grid of `segments` cells per axis that lie on the surface of its box, joined
// into outward-wound quads, with uvs from the box's net (of a box of `netSize`). `place` maps a
// lattice point (in [-0.5, 0.5]³) to its position; `group(axis, side, centre)` picks the index
// run a quad goes to from the face it is on and its centre in lattice coordinates.
//
// Welded, neighbouring faces share a point wherever the net gives it one uv, and the normals
// are averaged over every copy of a point, so that the surface is smooth across the seams too;
// otherwise each face has its own points and its flat normal (`place` should keep faces flat).
template <class Place, class Group>
void LatticeSurface(Builder& b, std::vector<std::vector<std::uint32_t>>& runs,
                    const glm::ivec3& segments, const glm::vec3& netSize, bool welded, Place place,
                    Group group) {
    const glm::ivec3 n = glm::max(segments, glm::ivec3(1));
    const BoxNet net(n, netSize);
    const SurfaceSlots slots(n);
    const auto lattice = [&](const glm::vec3& p) { return p / glm::vec3(n) - 0.5f; };
    // A point lies on at most three faces, so it has at most three copies.
    struct Copy {
        int face = -1;
        glm::ivec2 cell{0};
        std::uint32_t index = 0;
    };
    std::vector<std::array<Copy, 3>> copies(slots.count());
    std::vector<std::size_t> slotOf;
    const auto vertex = [&](int axis, int side, const glm::ivec3& p) {
        const int face = axis * 2 + side;
        const glm::ivec2 cell = net.Cell(axis, side, p);
        std::array<Copy, 3>& list = copies[slots(p)];
        for (Copy& copy : list) {
            if (copy.face >= 0 && (welded ? copy.cell == cell : copy.face == face))
                return copy.index;
            if (copy.face < 0) {
                glm::vec3 normal(0.0f);
                normal[axis] = side ? 1.0f : -1.0f;
                copy = {face, cell,
                        b.Add(place(lattice(glm::vec3(p))), normal, net.Uv(axis, side, p))};
                slotOf.push_back(slots(p));
                return copy.index;
            }
        }
        return list[0].index;  // not reached: three faces at most
    };
    for (int d = 0; d < 3; ++d) {
        const int u = (d + 1) % 3, v = (d + 2) % 3;  // e_u x e_v = e_d
        for (int side = 0; side < 2; ++side) {
            for (int a = 0; a < n[u]; ++a) {
                for (int c = 0; c < n[v]; ++c) {
                    glm::ivec3 p(0);
                    p[d] = side ? n[d] : 0;
                    const auto corner = [&](int du, int dv) {
                        glm::ivec3 q = p;
                        q[u] = a + du;
                        q[v] = c + dv;
                        return vertex(d, side, q);
                    };
                    const std::uint32_t p00 = corner(0, 0), p10 = corner(1, 0);
                    const std::uint32_t p11 = corner(1, 1), p01 = corner(0, 1);
                    glm::vec3 centre(p);
                    centre[u] = static_cast<float>(a) + 0.5f;
                    centre[v] = static_cast<float>(c) + 0.5f;
                    const std::size_t r = static_cast<std::size_t>(group(d, side, lattice(centre)));
                    if (runs.size() <= r) runs.resize(r + 1);
                    std::vector<std::uint32_t>& out = runs[r];
                    if (side)
                        out.insert(out.end(), {p00, p10, p11, p00, p11, p01});
                    else
                        out.insert(out.end(), {p00, p11, p10, p00, p01, p11});
                }
            }
        }
    }
    if (!welded) return;
    // Area-weighted normals per lattice point, shared by its copies.
    std::vector<glm::vec3> sum(copies.size(), glm::vec3(0.0f));
    for (const auto& run : runs) {
        for (std::size_t t = 0; t + 2 < run.size(); t += 3) {
            const glm::vec3& pa = b.positions[run[t]];
            const glm::vec3 normal =
                glm::cross(b.positions[run[t + 1]] - pa, b.positions[run[t + 2]] - pa);
            for (int k = 0; k < 3; ++k) sum[slotOf[run[t + static_cast<std::size_t>(k)]]] += normal;
        }
    }
    for (std::size_t i = 0; i < b.normals.size(); ++i) {
        const glm::vec3 total = sum[slotOf[i]];
        const float length = glm::length(total);
        b.normals[i] = length > 0.0f ? total / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

glm::ivec3 CellsFor(const glm::vec3& size) {
    // About a quarter of a unit per cell: enough for a dent to look round on a car-sized box.
    constexpr float kCell = 0.25f;
    return glm::clamp(glm::ivec3(glm::ceil(size / kCell)), glm::ivec3(1), glm::ivec3(32));
}

// Puts the runs one after another as the mesh's sub-meshes.
void SetRuns(Mesh& mesh, const std::vector<std::vector<std::uint32_t>>& runs) {
    mesh.SetSubMeshCount(static_cast<int>(runs.size()));
    int start = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const int count = static_cast<int>(runs[r].size());
        mesh.SetSubMesh(static_cast<int>(r), SubMeshDescriptor{start, count, 0, {}, 0, 0});
        start += count;
    }
}

std::vector<std::uint32_t> Joined(const std::vector<std::vector<std::uint32_t>>& runs) {
    std::vector<std::uint32_t> all;
    for (const auto& run : runs) all.insert(all.end(), run.begin(), run.end());
    return all;
}

// Rounds the box [-half, half] with `radius`: a point on the box moves to the surface of the
// inner box grown by the radius.
glm::vec3 RoundBoxPoint(const glm::vec3& onBox, const glm::vec3& half, float radius) {
    const glm::vec3 inner = half - radius;
    const glm::vec3 core = glm::clamp(onBox, -inner, inner);
    const glm::vec3 out = onBox - core;
    const float length = glm::length(out);
    return length > 0.0f ? core + out * (radius / length) : onBox;
}

float ClampRadius(const glm::vec3& size, float radius) {
    const float smallest = std::min({size.x, size.y, size.z});
    return std::clamp(radius, 0.0f, 0.5f * smallest);
}

}  // namespace

std::shared_ptr<Mesh> MakeBox(const glm::vec3& size) { return MakeBox(size, CellsFor(size)); }

std::shared_ptr<Mesh> MakeBox(const glm::vec3& size, const glm::ivec3& segments) {
    Builder b;
    std::vector<std::vector<std::uint32_t>> runs;
    LatticeSurface(
        b, runs, segments, size, /*welded=*/false, [&](const glm::vec3& t) { return t * size; },
        [](int, int, const glm::vec3&) { return 0; });
    b.indices = Joined(runs);
    return b.Finish();
}

std::shared_ptr<Mesh> MakeEllipsoid(const glm::vec3& radii, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float theta = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi =
                glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 unit(std::sin(theta) * std::cos(phi), std::cos(theta),
                                 std::sin(theta) * std::sin(phi));
            // The normal of an ellipsoid at p is p / radii²; for a sphere it is the unit vector.
            b.Add(unit * radii, glm::normalize(unit / radii),
                  glm::vec2(static_cast<float>(s) / static_cast<float>(segments),
                            1.0f - static_cast<float>(r) / static_cast<float>(rings)));
        }
    }
    const auto at = [&](int r, int s) {
        return static_cast<std::uint32_t>(r * (segments + 1) + s);
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // The pole rows would make zero-area triangles; leave those out.
            if (r > 0) b.Triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
            if (r + 1 < rings) b.Triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings) {
    return MakeEllipsoid(glm::vec3(radius), segments, rings);
}

std::shared_ptr<Mesh> MakePlane(const glm::vec2& size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    const int n = subdivisions;
    for (int k = 0; k <= n; ++k) {
        for (int i = 0; i <= n; ++i) {
            const glm::vec2 t(static_cast<float>(i) / static_cast<float>(n),
                              static_cast<float>(k) / static_cast<float>(n));
            b.Add(glm::vec3((t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y),
                  glm::vec3(0.0f, 1.0f, 0.0f), t);
        }
    }
    const auto at = [&](int i, int k) { return static_cast<std::uint32_t>(k * (n + 1) + i); };
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < n; ++i) {
            b.Triangle(at(i, k), at(i, k + 1), at(i + 1, k + 1));
            b.Triangle(at(i, k), at(i + 1, k + 1), at(i + 1, k));
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments, int heightSegments) {
    segments = std::max(segments, 3);
    heightSegments = std::max(heightSegments, 1);
    Builder b;
    const float h = height * 0.5f;
    const auto ring = [&](int s) {
        const float phi =
            glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        return glm::vec3(std::cos(phi), 0.0f, std::sin(phi));
    };
    // Sides: smooth, seam duplicated for the uvs, on the lower half of the uv square (v = 0
    // is the top of a picture, so the top ring is at v = 0).
    for (int r = 0; r <= heightSegments; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(heightSegments);
        for (int s = 0; s <= segments; ++s) {
            const glm::vec3 dir = ring(s);
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            b.Add(dir * radius + glm::vec3(0, -h + t * height, 0), dir,
                  {u, 0.5f + 0.5f * (1.0f - t)});
        }
    }
    const auto side = [&](int s, int r) {
        return static_cast<std::uint32_t>(r * (segments + 1) + s);
    };
    for (int r = 0; r < heightSegments; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t b0 = side(s, r), t0 = side(s, r + 1), b1 = side(s + 1, r),
                                t1 = side(s + 1, r + 1);
            b.Triangle(b0, t0, b1);
            b.Triangle(b1, t0, t1);
        }
    }
    // Caps: flat, their own vertices, each in its own disc on the upper half of the uv square.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? h : -h;
        const glm::vec3 normal(0.0f, cap ? 1.0f : -1.0f, 0.0f);
        const glm::vec2 middle(cap ? 0.75f : 0.25f, 0.25f);
        constexpr float kDisc = 0.24f;
        const std::uint32_t center = b.Add(glm::vec3(0, y, 0), normal, middle);
        for (int s = 0; s <= segments; ++s) {
            const glm::vec3 dir = ring(s);
            b.Add(dir * radius + glm::vec3(0, y, 0), normal,
                  middle + glm::vec2(dir.x, dir.z) * kDisc);
        }
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = center + 1 + s, c = a + 1;
            if (cap)
                b.Triangle(center, c, a);
            else
                b.Triangle(center, a, c);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakeRoundedBox(const glm::vec3& size, float radius,
                                     const glm::ivec3& segments) {
    Builder b;
    std::vector<std::vector<std::uint32_t>> runs;
    const glm::vec3 half = size * 0.5f;
    const float r = ClampRadius(size, radius);
    LatticeSurface(
        b, runs, segments, size, /*welded=*/true,
        [&](const glm::vec3& t) { return RoundBoxPoint(t * size, half, r); },
        [](int, int, const glm::vec3&) { return 0; });
    b.indices = Joined(runs);
    return b.Finish();
}

std::shared_ptr<Mesh> MakeCarBody(const CarBodyShape& shape) {
    Builder b;
    const glm::vec3 half = shape.size * 0.5f;
    const float r = ClampRadius(shape.size, shape.cornerRadius);
    // How much of the cabin stands above a point at length z: 1 under its flat top, easing to
    // 0 along the windscreen and rear window slopes.
    const auto cabinWeight = [&](float z) {
        const float fromTop = std::abs(z - shape.cabinOffset) - 0.5f * shape.cabinLength;
        const float t = 1.0f - std::clamp(fromTop / std::max(shape.cabinRamp, 1e-3f), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    // The upper half of the body rises into the cabin and leans in; the lower half stays.
    const auto warp = [&](const glm::vec3& p) {
        const float up = std::clamp(p.y / half.y, 0.0f, 1.0f);
        const float w = cabinWeight(p.z);
        return glm::vec3(p.x * (1.0f - shape.cabinTaper * up * up * w),
                         p.y + up * up * shape.cabinHeight * w, p.z);
    };
    // Glass, decided on the unwarped body so that its edges follow grid lines: the upper sides
    // under the cabin, and the slopes of the top between bonnet, roof and boot.
    const auto group = [&](int axis, int side, const glm::vec3& t) {
        const glm::vec3 p = RoundBoxPoint(t * shape.size, half, r);
        const float up = p.y / half.y, w = cabinWeight(p.z);
        const bool sideWindow = axis == 0 && up > 0.45f && up < 0.97f && w > 0.6f;
        const bool slope =
            axis == 1 && side == 1 && w > 0.1f && w < 0.9f && std::abs(p.x) < 0.8f * half.x;
        return sideWindow || slope ? 1 : 0;
    };
    std::vector<std::vector<std::uint32_t>> runs(2);
    LatticeSurface(
        b, runs, shape.segments, shape.size + glm::vec3(0.0f, shape.cabinHeight, 0.0f),
        /*welded=*/true,
        [&](const glm::vec3& t) { return warp(RoundBoxPoint(t * shape.size, half, r)); }, group);
    b.indices = Joined(runs);
    std::shared_ptr<Mesh> mesh = b.Finish();
    SetRuns(*mesh, runs);
    return mesh;
}

}  // namespace engine::primitives
