#include "engine/mesh/primitives.h"

#include <algorithm>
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

glm::vec3 Axis(int axis) {
    glm::vec3 v(0.0f);
    v[axis] = 1.0f;
    return v;
}

// The points of a grid of `segments` cells per axis that lie on the surface of its box, each
// once, joined into outward-wound quads. `place` maps a lattice point to its position.
// Sharing lattice points between faces is what welds the edges.
template <class Place>
void LatticeSurface(Builder& b, const glm::ivec3& segments, Place place) {
    const glm::ivec3 n = glm::max(segments, glm::ivec3(1));
    const auto slot = [&](int i, int j, int k) {
        return (static_cast<std::size_t>(i) * (n.y + 1) + j) * (n.z + 1) + k;
    };
    std::vector<std::int64_t> index(slot(n.x, n.y, n.z) + 1, -1);
    const auto vertex = [&](glm::ivec3 p) {
        std::int64_t& id = index[slot(p.x, p.y, p.z)];
        if (id < 0) {
            const glm::vec3 at = place(glm::vec3(p) / glm::vec3(n) - 0.5f);
            id = b.Add(at, glm::vec3(0.0f), glm::vec2(0.0f));
        }
        return static_cast<std::uint32_t>(id);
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
                        return vertex(q);
                    };
                    const std::uint32_t p00 = corner(0, 0), p10 = corner(1, 0);
                    const std::uint32_t p11 = corner(1, 1), p01 = corner(0, 1);
                    if (side) {
                        b.Triangle(p00, p10, p11);
                        b.Triangle(p00, p11, p01);
                    } else {
                        b.Triangle(p00, p11, p10);
                        b.Triangle(p00, p01, p11);
                    }
                }
            }
        }
    }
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

// A side-on projection for the welded shapes, which cannot have a seam per face.
void ProjectUVs(Builder& b, const glm::vec3& lo, const glm::vec3& hi) {
    const glm::vec3 span = glm::max(hi - lo, glm::vec3(1e-6f));
    for (std::size_t i = 0; i < b.positions.size(); ++i) {
        const glm::vec3 t = (b.positions[i] - lo) / span;
        b.uvs[i] = glm::vec2(t.z, t.y);
    }
}

}  // namespace

std::shared_ptr<Mesh> MakeBox(const glm::vec3& size) {
    Builder b;
    const glm::vec3 half = size * 0.5f;
    for (int d = 0; d < 3; ++d) {
        const glm::vec3 eu = Axis((d + 1) % 3), ev = Axis((d + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const float sign = side ? 1.0f : -1.0f;
            const glm::vec3 normal = Axis(d) * sign;
            // On the negative side u and v swap roles so that the winding stays outward.
            const glm::vec3 du = side ? eu : ev, dv = side ? ev : eu;
            const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
            const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const glm::vec2& c : corners)
                b.Add((normal + du * c.x + dv * c.y) * half, normal, (c + 1.0f) * 0.5f);
            b.Triangle(first, first + 1, first + 2);
            b.Triangle(first, first + 2, first + 3);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakeEllipsoid(const glm::vec3& radii, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float theta = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 unit(std::sin(theta) * std::cos(phi), std::cos(theta),
                                 std::sin(theta) * std::sin(phi));
            // The normal of an ellipsoid at p is p / radii²; for a sphere it is the unit vector.
            b.Add(unit * radii, glm::normalize(unit / radii),
                  glm::vec2(static_cast<float>(s) / static_cast<float>(segments),
                            1.0f - static_cast<float>(r) / static_cast<float>(rings)));
        }
    }
    const auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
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

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    const float h = height * 0.5f;
    const auto ring = [&](int s) {
        const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        return glm::vec3(std::cos(phi), 0.0f, std::sin(phi));
    };
    // Sides: smooth, seam duplicated for the uvs.
    for (int s = 0; s <= segments; ++s) {
        const glm::vec3 dir = ring(s);
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        b.Add(dir * radius + glm::vec3(0, -h, 0), dir, {u, 0.0f});
        b.Add(dir * radius + glm::vec3(0, h, 0), dir, {u, 1.0f});
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t b0 = 2 * s, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        b.Triangle(b0, t0, b1);
        b.Triangle(b1, t0, t1);
    }
    // Caps: flat, their own vertices.
    for (int side = 0; side < 2; ++side) {
        const float y = side ? h : -h;
        const glm::vec3 normal(0.0f, side ? 1.0f : -1.0f, 0.0f);
        const std::uint32_t center = b.Add(glm::vec3(0, y, 0), normal, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const glm::vec3 dir = ring(s);
            b.Add(dir * radius + glm::vec3(0, y, 0), normal, glm::vec2(dir.x, dir.z) * 0.5f + 0.5f);
        }
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = center + 1 + s, c = a + 1;
            if (side) b.Triangle(center, c, a);
            else b.Triangle(center, a, c);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakeRoundedBox(const glm::vec3& size, float radius, const glm::ivec3& segments) {
    Builder b;
    const glm::vec3 half = size * 0.5f;
    const float r = ClampRadius(size, radius);
    LatticeSurface(b, segments, [&](const glm::vec3& t) { return RoundBoxPoint(t * size, half, r); });
    ProjectUVs(b, -half, half);
    std::shared_ptr<Mesh> mesh = b.Finish();
    mesh->RecalculateNormals();
    return mesh;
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
    LatticeSurface(b, shape.segments, [&](const glm::vec3& t) {
        return warp(RoundBoxPoint(t * shape.size, half, r));
    });
    const glm::vec3 top = half + glm::vec3(0.0f, shape.cabinHeight, 0.0f);
    ProjectUVs(b, -half, top);

    // Glass: the steep faces of the raised cabin, above the belt line; the roof stays paint.
    const float beltY = half.y + 0.25f * shape.cabinHeight;
    std::vector<std::uint32_t> body, glass;
    for (std::size_t t = 0; t < b.indices.size(); t += 3) {
        const glm::vec3& p0 = b.positions[b.indices[t]];
        const glm::vec3& p1 = b.positions[b.indices[t + 1]];
        const glm::vec3& p2 = b.positions[b.indices[t + 2]];
        const glm::vec3 mid = (p0 + p1 + p2) / 3.0f;
        const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        const float len = glm::length(n);
        const bool steep = len > 0.0f && std::abs(n.y / len) < 0.8f;
        const bool isGlass = steep && mid.y > beltY && cabinWeight(mid.z) > 0.05f &&
                             mid.y < top.y - 0.12f * shape.cabinHeight;
        auto& run = isGlass ? glass : body;
        run.insert(run.end(), {b.indices[t], b.indices[t + 1], b.indices[t + 2]});
    }
    const int bodyCount = static_cast<int>(body.size());
    b.indices = std::move(body);
    b.indices.insert(b.indices.end(), glass.begin(), glass.end());

    std::shared_ptr<Mesh> mesh = b.Finish();
    mesh->RecalculateNormals();
    mesh->SetSubMeshCount(2);
    mesh->SetSubMesh(0, SubMeshDescriptor{0, bodyCount, 0, {}, 0, 0});
    mesh->SetSubMesh(1, SubMeshDescriptor{bodyCount, static_cast<int>(mesh->triangles().size()) - bodyCount,
                                          0, {}, 0, 0});
    return mesh;
}

}  // namespace engine::primitives
