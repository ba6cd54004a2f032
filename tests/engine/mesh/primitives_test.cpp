#include "engine/mesh/primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <utility>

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

// Every shape is star-shaped around its centre, so an outward-wound triangle faces away from
// it. Wrong winding shows up as inside-out lighting and culling.
TEST_P(PrimitiveShapes, WindOutwardFillTheirBoundsAndCloseUp) {
    const ShapeCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    const auto& v = mesh->vertices();
    const auto& idx = mesh->triangles();
    ASSERT_FALSE(idx.empty());
    ASSERT_EQ(mesh->normals().size(), v.size());

    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], d = v[idx[t + 2]];
        const glm::vec3 n = glm::cross(b - a, d - a);
        ASSERT_GT(glm::length(n), 0.0f) << c.name << ": degenerate triangle " << t / 3;
        EXPECT_GT(glm::dot(n, (a + b + d) / 3.0f), 0.0f) << c.name << ": triangle " << t / 3;
        for (int e = 0; e < 3; ++e) {
            std::uint32_t p = idx[t + e], q = idx[t + (e + 1) % 3];
            ++edges[{std::min(p, q), std::max(p, q)}];
        }
    }
    if (c.closed) {
        for (const auto& [edge, count] : edges)
            ASSERT_EQ(count, 2) << c.name << ": edge " << edge.first << "-" << edge.second;
    }

    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh->bounds().size[axis], c.size[axis], 1e-4f) << c.name << " axis " << axis;
        EXPECT_NEAR(mesh->bounds().center[axis], c.center[axis], 1e-4f)
            << c.name << " axis " << axis;
    }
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
        ShapeCase{"cylinder", [] { return MakeCylinder(0.5f, 2.0f, 16); }, {1, 2, 1}, {}, false},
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
    EXPECT_EQ(mesh->vertices().size(),
              static_cast<std::size_t>(2 * (s.x * s.y + s.y * s.z + s.z * s.x) + 2));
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

TEST(PlaneTest, FacesUp) {
    const auto mesh = MakePlane({4, 2}, 3);
    EXPECT_EQ(mesh->vertices().size(), 16u);
    for (const glm::vec3& n : mesh->normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    mesh->RecalculateNormals();  // the winding agrees with the stored normals
    for (const glm::vec3& n : mesh->normals()) EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine::primitives
