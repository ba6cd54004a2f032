/*
 * Checks that BuildModel turns a loaded glTF model into a tree of scene objects. A small model is
 * built in memory, written out as GLB bytes and read back by LoadGltf, then built under a parent
 * object. The test walks down from the returned object, so each level's child count is asserted
 * before its children are fetched.
 */
#include "engine/assets/model_builder.h"

#include <gtest/gtest.h>

#include "engine/core/load_error.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "tests/engine/assets/gltf_builder.h"

namespace engine {
namespace {

GltfModel QuadWithTwoPlacements() {
    testing::GltfBuilder b = testing::QuadModel();
    // A second child of the root sharing the quad, and a nameless node without a mesh.
    b.doc["nodes"][0]["children"] = {1, 2, 3};
    // Push order sets the node index: the twin has to become node 2 and the empty node 3 to match
    // the root's child list.
    b.Push("nodes", {{"name", "Twin"}, {"mesh", 0}, {"translation", {-1, 0, 0}}});
    b.Push("nodes", nlohmann::json::object());
    const std::vector<std::uint8_t> bytes = b.Glb();
    // The resolver throws for every uri, so the model must load from these bytes alone.
    return LoadGltf(bytes, "quad.glb", [](const std::string& uri) -> std::vector<std::uint8_t> {
        throw LoadError(uri, "", "file not found");
    });
}

TEST(ModelBuilderTest, MakesAnObjectPerNodeWithItsPlacementSharedMeshAndMaterials) {
    const GltfModel model = QuadWithTwoPlacements();
    Scene scene;
    GameObject& holder = scene.CreateObject("Yard");
    GameObject& made = BuildModel(scene, model, &holder, "Car");
    EXPECT_EQ(made.name(), "Car");
    EXPECT_EQ(made.transform().parent(), &holder.transform());
    ASSERT_EQ(made.transform().childCount(), 1u);

    GameObject& root = made.transform().GetChild(0)->gameObject();
    EXPECT_EQ(root.name(), "Root");
    EXPECT_EQ(root.GetComponent<MeshFilter>(), nullptr);
    ASSERT_EQ(root.transform().childCount(), 3u);
    GameObject& child = root.transform().GetChild(0)->gameObject();
    GameObject& twin = root.transform().GetChild(1)->gameObject();
    EXPECT_EQ(child.name(), "Child");
    EXPECT_EQ(twin.name(), "Twin");
    // The fallback name takes the node's index in the file, 3, not its place among the root's
    // children, 2.
    EXPECT_EQ(root.transform().GetChild(2)->gameObject().name(), "Node 3");

    EXPECT_EQ(child.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(child.transform().localScale(), glm::vec3(2));
    // The child's placement under the root: its quad's corner (1, 0, 0) turned a quarter about
    // y and doubled lands at (1, 2, 3) + (0, 0, -2).
    const glm::vec3 corner = child.transform().TransformPoint({1, 0, 0});
    // Without the quarter turn the corner would land at (3, 2, 3), so x and z both reveal a lost
    // rotation.
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.z, 1.0f, 1e-5f);

    const MeshFilter* a = child.GetComponent<MeshFilter>();
    const MeshFilter* b = twin.GetComponent<MeshFilter>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both placements must hold the model's own mesh, not equal copies.
    EXPECT_EQ(a->sharedMesh(), model.meshes[0].mesh);
    EXPECT_EQ(b->sharedMesh(), model.meshes[0].mesh);
    const MeshRenderer* r = child.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->materials.size(), 1u);
    EXPECT_EQ(r->materials[0], model.materials[0]);
}

}  // namespace
}  // namespace engine
