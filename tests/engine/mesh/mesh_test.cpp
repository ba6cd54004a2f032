#include "engine/mesh/mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/mesh_filter.h"
#include "engine/physics/mesh_bake.h"
#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// A unit quad in the xz plane facing +y, as two triangles, plus a triangle for a second run.
std::shared_ptr<Mesh> Quad() {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 v[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::uint32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(tris);
    return mesh;
}

TEST(MeshTest, RecalculatesNormalsBoundsAndTangents) {
    auto mesh = Quad();
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->RecalculateTangents();
    for (const glm::vec3& n : mesh->normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    EXPECT_EQ(mesh->bounds(), Bounds({0.5f, 0, 0.5f}, {1, 0, 1}));
    for (const glm::vec4& t : mesh->tangents()) {
        // u grows along +x on this quad
        EXPECT_NEAR(t.x, 1.0f, 1e-5f);
        EXPECT_NEAR(t.y, 0.0f, 1e-5f);
        EXPECT_NEAR(std::abs(t.w), 1.0f, 1e-6f);
    }
}

TEST(MeshTest, SubMeshesAndBadIndicesAreChecked) {
    auto mesh = Quad();
    mesh->SetSubMeshCount(2);
    mesh->SetSubMesh(0, {0, 3, 0, {}, 0, 0});
    mesh->SetSubMesh(1, {3, 3, 0, {}, 0, 0});
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 0);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 4);
    EXPECT_EQ(mesh->GetSubMesh(0).bounds, Bounds({0.5f, 0, 0.5f}, {1, 0, 1}));
    EXPECT_THROW(mesh->SetSubMesh(1, {3, 6, 0, {}, 0, 0}), std::out_of_range);
    const std::uint32_t bad[] = {0, 1, 9};
    EXPECT_THROW(mesh->SetTriangles(bad), std::out_of_range);
}

// Fewer vertices than the triangles name: every reader must see a mesh whose indices all name
// a vertex. Each case shrinks a mesh, then runs the mesh's own readers over it.
struct ShrinkCase {
    const char* name;
    int vertexCount;     // of the mesh before the shrink
    int baseVertex;      // of its one run, whose triangles are {0, 1, 2, 0, 2, 3}
    int shrinkTo;        // vertices left
    bool trianglesKept;  // whether the run still fits
};

class MeshShrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(MeshShrink, TrianglesThatNameALostVertexAreDroppedBeforeAnyReaderSeesThem) {
    const ShrinkCase c = GetParam();
    Mesh mesh;
    std::vector<glm::vec3> vertices;
    for (int i = 0; i < c.vertexCount; ++i)
        vertices.push_back({static_cast<float>(i % 2), 0.0f, static_cast<float>(i / 2)});
    mesh.SetVertices(vertices);
    const std::uint32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh.SetTriangles(tris);
    mesh.SetSubMesh(0, {0, 6, c.baseVertex, {}, 0, 0});

    vertices.resize(static_cast<std::size_t>(c.shrinkTo));
    mesh.SetVertices(vertices);
    if (c.trianglesKept) {
        EXPECT_EQ(mesh.triangles().size(), 6u);
        ASSERT_EQ(mesh.subMeshCount(), 1);
        EXPECT_EQ(mesh.GetSubMesh(0).baseVertex, c.baseVertex);
    } else {
        EXPECT_TRUE(mesh.triangles().empty());
        EXPECT_EQ(mesh.subMeshCount(), 0);
    }
    for (std::uint32_t i : mesh.triangles()) EXPECT_LT(i, vertices.size());

    // The readers: uvs of the new length take the tangents down their uv path.
    mesh.SetUV(std::vector<glm::vec2>(vertices.size(), glm::vec2(0.5f)));
    mesh.RecalculateNormals();
    mesh.RecalculateTangents();
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.normals().size(), vertices.size());
    EXPECT_EQ(mesh.tangents().size(), vertices.size());
    const Mesh copy = mesh;
    EXPECT_EQ(copy.triangles(), mesh.triangles());
    // The collision bake takes the same consistent copy: no triangle, so no shape.
    const MeshBakeInput input = MakeBakeInput(mesh, /*convex=*/false);
    EXPECT_EQ(input.indices, mesh.triangles());
    EXPECT_EQ(BakeMeshShape(input) != nullptr, c.trianglesKept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeshShrink,
    ::testing::Values(ShrinkCase{"BelowTheIndices", 6, 0, 3, false},
                      ShrinkCase{"ToExactlyTheIndices", 6, 0, 4, true},
                      ShrinkCase{"ToNothing", 6, 0, 0, false},
                      // The indices alone fit; the run's baseVertex moves them past the end.
                      ShrinkCase{"BelowARunsBaseVertex", 8, 2, 5, false},
                      ShrinkCase{"ToExactlyARunsBaseVertex", 8, 2, 6, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, AMeshRebuiltWithFewerVerticesTakesItsNewTriangles) {
    auto mesh = Quad();
    mesh->SetSubMeshCount(2);
    mesh->SetSubMesh(1, {3, 3, 0, {}, 0, 0});
    const glm::vec3 v[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const std::uint32_t tris[] = {0, 1, 2};
    mesh->SetVertices(v);
    mesh->SetTriangles(tris);
    EXPECT_EQ(mesh->triangles(), std::vector<std::uint32_t>(std::begin(tris), std::end(tris)));
    ASSERT_EQ(mesh->subMeshCount(), 1);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 3);
    mesh->RecalculateNormals();
    for (const glm::vec3& n : mesh->normals()) EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

TEST(MeshTest, CopiesHaveTheirOwnIdentityAndWritesBumpTheVersion) {
    auto mesh = Quad();
    Mesh copy = *mesh;
    EXPECT_NE(copy.GetInstanceID(), mesh->GetInstanceID());
    const auto version = copy.version();
    copy.RecalculateBounds();
    EXPECT_GT(copy.version(), version);
}

class MeshFilterTest : public testing::SceneFixture {};

TEST_F(MeshFilterTest, OwnCopyLeavesTheSharedMeshAlone) {
    auto shared = Quad();
    MeshFilter& a = scene.CreateObject("a").AddComponent<MeshFilter>();
    MeshFilter& b = scene.CreateObject("b").AddComponent<MeshFilter>();
    a.SetSharedMesh(shared);
    b.SetSharedMesh(shared);

    Mesh& own = *a.mesh();
    EXPECT_EQ(a.mesh().get(), &own) << "the copy is made once";
    const glm::vec3 moved[] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    own.SetVertices(moved);
    EXPECT_EQ(shared->vertices()[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(a.drawnMesh().get(), &own);
    EXPECT_EQ(b.drawnMesh(), shared);
    EXPECT_EQ(a.sharedMesh(), shared);
}

}  // namespace
}  // namespace engine
