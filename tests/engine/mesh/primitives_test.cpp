#include "engine/mesh/primitives.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace engine::primitives {
namespace {

struct ShapeCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 size;  // expected bounds
    glm::vec3 center;
    bool closed;  // every edge shared by exactly two triangles
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

// A vertex's place, rounded so that the copies of one point along a uv seam compare equal.
using Place = std::tuple<long, long, long>;
Place PlaceOf(const glm::vec3& p) {
    return {std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
}

// Every shape is star-shaped around its centre, so an outward-wound triangle faces away from
// it. Wrong winding shows up as inside-out lighting and culling.
TEST_P(PrimitiveShapes, WindOutwardFillTheirBoundsAndCloseUp) {
    const ShapeCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    const auto& v = mesh->vertices();
    const auto& idx = mesh->triangles();
    ASSERT_FALSE(idx.empty());
    ASSERT_EQ(mesh->normals().size(), v.size());

    // Edges by the places of their ends: the copies of a point along a uv seam are one point
    // of the surface, so a closed shape has no edge that only one triangle uses.
    std::map<std::pair<Place, Place>, int> edges;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], d = v[idx[t + 2]];
        const glm::vec3 n = glm::cross(b - a, d - a);
        ASSERT_GT(glm::length(n), 0.0f) << c.name << ": degenerate triangle " << t / 3;
        EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f), 0.0f) << c.name << ": triangle " << t / 3;
        for (int e = 0; e < 3; ++e) {
            const Place p = PlaceOf(v[idx[t + e]]), q = PlaceOf(v[idx[t + (e + 1) % 3]]);
            ++edges[{std::min(p, q), std::max(p, q)}];
        }
    }
    if (c.closed) {
        for (const auto& [edge, count] : edges)
            ASSERT_EQ(count, 2) << c.name << ": an edge is used by " << count << " triangles";
    }

    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh->bounds().size[axis], c.size[axis], 1e-4f) << c.name << " axis " << axis;
        EXPECT_NEAR(mesh->bounds().center[axis], c.center[axis], 1e-4f)
            << c.name << " axis " << axis;
    }
}

// Painting needs every texel to stand for one point of the surface: all uvs inside the square,
// no triangle flattened to nothing in it, and no two triangles covering the same texel. Texel
// centres (nudged off the grid, so that none sits on a shared edge) are counted per triangle.
TEST_P(PrimitiveShapes, GiveEveryPointOfTheSurfaceTexelsOfItsOwn) {
    const ShapeCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    const auto& uv = mesh->uv();
    const auto& idx = mesh->triangles();
    ASSERT_EQ(uv.size(), mesh->vertices().size());
    for (const glm::vec2& t : uv) {
        ASSERT_GE(t.x, 0.0f) << c.name;
        ASSERT_LE(t.x, 1.0f) << c.name;
        ASSERT_GE(t.y, 0.0f) << c.name;
        ASSERT_LE(t.y, 1.0f) << c.name;
    }
    constexpr int kGrid = 512;
    std::vector<std::uint8_t> covered(kGrid * kGrid, 0);
    int overlaps = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const std::array<glm::dvec2, 3> p = {glm::dvec2(uv[idx[t]]), glm::dvec2(uv[idx[t + 1]]),
                                             glm::dvec2(uv[idx[t + 2]])};
        const auto cross = [](const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& q) {
            return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        };
        const double area = cross(p[0], p[1], p[2]);
        ASSERT_GT(std::abs(area), 1e-12) << c.name << ": triangle " << t / 3 << " has no uv area";
        const double sign = area > 0 ? 1.0 : -1.0;
        const glm::dvec2 lo = glm::min(p[0], glm::min(p[1], p[2])) * double(kGrid);
        const glm::dvec2 hi = glm::max(p[0], glm::max(p[1], p[2])) * double(kGrid);
        for (int y = std::max(0, int(lo.y) - 1); y <= std::min(kGrid - 1, int(hi.y) + 1); ++y) {
            for (int x = std::max(0, int(lo.x) - 1); x <= std::min(kGrid - 1, int(hi.x) + 1); ++x) {
                const glm::dvec2 q((x + 0.5137) / kGrid, (y + 0.4871) / kGrid);
                if (sign * cross(p[0], p[1], q) > 0 && sign * cross(p[1], p[2], q) > 0 &&
                    sign * cross(p[2], p[0], q) > 0) {
                    std::uint8_t& count = covered[static_cast<std::size_t>(y * kGrid + x)];
                    if (count++ > 0) ++overlaps;
                }
            }
        }
    }
    EXPECT_EQ(overlaps, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShapes,
    ::testing::Values(
        ShapeCase{"box",
                  [] {
                      return MakeBox({1, 2, 3});
                  },
                  {1, 2, 3},
                  {},
                  false},
        ShapeCase{"ellipsoid",
                  [] {
                      return MakeEllipsoid({1, 0.5f, 2}, 12, 8);
                  },
                  {2, 1, 4},
                  {},
                  false},
        ShapeCase{"box of single faces",
                  [] {
                      return MakeBox({1, 2, 3}, glm::ivec3(1));
                  },
                  {1, 2, 3},
                  {},
                  false},
        ShapeCase{"cylinder", [] { return MakeCylinder(0.5f, 2.0f, 16); }, {1, 2, 1}, {}, false},
        ShapeCase{"cylinder in rings",
                  [] { return MakeCylinder(0.5f, 2.0f, 16, 5); },
                  {1, 2, 1},
                  {},
                  false},
        ShapeCase{"rounded box",
                  [] {
                      return MakeRoundedBox({2, 1, 4}, 0.3f, {6, 4, 10});
                  },
                  {2, 1, 4},
                  {},
                  true},
        ShapeCase{"car body",
                  [] { return MakeCarBody(); },
                  {1.8f, 0.9f + 0.6f, 4.2f},
                  {0, 0.3f, 0},
                  true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(RoundedBoxTest, SharesEveryVertexBetweenTheFacesThatMeet) {
    const glm::ivec3 s{5, 3, 7};
    const auto mesh = MakeRoundedBox({2, 1, 3}, 0.2f, s);
    // One vertex per point of the lattice's surface, plus a copy for each point on the uv
    // seams: the four upright edges (b points each above the bottom) and the bottom's rim.
    const std::size_t points = 2 * (s.x * s.y + s.y * s.z + s.z * s.x) + 2;
    EXPECT_EQ(mesh->vertices().size(), points + 2 * s.x + 4 * s.y + 2 * s.z);
}

// Copies of a point along a uv seam must move and shade as one: the same place and normal, or
// the seam shows as a crease in the light.
TEST(RoundedBoxTest, SeamCopiesOfAPointShareItsNormal) {
    for (const auto& mesh : {MakeRoundedBox({2, 1, 3}, 0.2f, {5, 3, 7}), MakeCarBody()}) {
        std::map<Place, glm::vec3> normalAt;
        int copies = 0;
        for (std::size_t i = 0; i < mesh->vertices().size(); ++i) {
            const auto [it, first] =
                normalAt.emplace(PlaceOf(mesh->vertices()[i]), mesh->normals()[i]);
            if (first) continue;
            ++copies;
            EXPECT_LT(glm::distance(it->second, mesh->normals()[i]), 1e-5f) << "vertex " << i;
        }
        EXPECT_GT(copies, 0);
    }
}

// A box is cut fine enough for a dent to bend it: no point of its surface is further from a
// vertex than half a cell's diagonal.
TEST(BoxTest, ACarSizedBoxHasAVertexNearEveryPointOfItsSurface) {
    const glm::vec3 size{1.8f, 1.4f, 4.2f};
    const auto mesh = MakeBox(size);
    float worst = 0.0f;
    for (float a = -0.5f; a <= 0.5f; a += 0.05f) {
        for (float b = -0.5f; b <= 0.5f; b += 0.05f) {
            for (const glm::vec3& p :
                 {glm::vec3(0.5f, a, b), glm::vec3(a, -0.5f, b), glm::vec3(a, b, 0.5f)}) {
                float nearest = 1e9f;
                for (const glm::vec3& v : mesh->vertices())
                    nearest = std::min(nearest, glm::distance(v, p * size));
                worst = std::max(worst, nearest);
            }
        }
    }
    EXPECT_LE(worst, 0.18f);
}

TEST(CarBodyTest, SplitsGlassFromPaintAndKeepsEveryTriangle) {
    const auto mesh = MakeCarBody();
    ASSERT_EQ(mesh->subMeshCount(), 2);
    const SubMeshDescriptor& paint = mesh->GetSubMesh(0);
    const SubMeshDescriptor& glass = mesh->GetSubMesh(1);
    EXPECT_GT(glass.indexCount, 0);
    EXPECT_GT(paint.indexCount, glass.indexCount);
    EXPECT_EQ(paint.indexCount + glass.indexCount, static_cast<int>(mesh->triangles().size()));
    // The glass sits in the upper half, under the cabin (which stands behind the middle).
    EXPECT_GT(glass.bounds.min().y, 0.2f);
    EXPECT_LT(glass.bounds.max().z, 2.1f - 0.3f);
    EXPECT_GT(mesh->vertices().size(), 2000u);  // enough for dents to look round
}

// The process's peak resident memory so far, bytes.
std::size_t PeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

struct FinestCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
};

class FinestShapes : public ::testing::TestWithParam<FinestCase> {};

// The finest boxes scene data may ask for cost memory in proportion to their surface (about
// 400 thousand vertices), not to the 17 million points of the lattice inside it. Each case
// runs in a process of its own under ctest, so the peak before is this case's start.
TEST_P(FinestShapes, TakeMemoryInProportionToTheirSurface) {
    const std::size_t before = PeakMemory();
    const std::shared_ptr<Mesh> mesh = GetParam().make();
    const std::size_t grown = PeakMemory() - before;
    const std::size_t vertices = mesh->vertices().size();
    EXPECT_GE(vertices, 6u * 257u * 257u - 12u * 257u);
    EXPECT_LE(vertices, 6u * 257u * 257u + 8u * 257u);
    EXPECT_LT(grown, vertices * 512) << grown / (1 << 20) << " MB for " << vertices << " vertices";
}

INSTANTIATE_TEST_SUITE_P(
    AtTheLimit, FinestShapes,
    ::testing::Values(FinestCase{"box",
                                 [] {
                                     return MakeBox({1, 2, 3}, glm::ivec3(256));
                                 }},
                      FinestCase{"rounded_box",
                                 [] {
                                     return MakeRoundedBox({1, 2, 3}, 0.2f, glm::ivec3(256));
                                 }},
                      FinestCase{"car_body",
                                 [] {
                                     CarBodyShape shape;
                                     shape.segments = glm::ivec3(256);
                                     return MakeCarBody(shape);
                                 }}),
    [](const auto& info) { return info.param.name; });

TEST(PlaneTest, FacesUp) {
    const auto mesh = MakePlane({4, 2}, 3);
    EXPECT_EQ(mesh->vertices().size(), 16u);
    for (const glm::vec3& n : mesh->normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    mesh->RecalculateNormals();  // the winding agrees with the stored normals
    for (const glm::vec3& n : mesh->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine::primitives
