#include "engine/mesh/mesh.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/mesh/mesh_filter.h"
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
