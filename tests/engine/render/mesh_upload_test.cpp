// The GPU upload of a mesh whose vertices were cut below what its triangles named: it must
// upload only what still fits, and take the new triangles of a mesh rebuilt smaller.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/common.hpp>  // gl_window.h leans on it
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/mesh/primitives.h"
#include "engine/render/gpu_mesh_cache.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

using MeshUploadTest = testing::GlWindowTest;

TEST_F(MeshUploadTest, AMeshShrunkBelowItsTrianglesUploadsNoStaleRunAndTakesItsNewOnes) {
    auto mesh = primitives::MakeBox(glm::vec3(1.0f));
    GpuMeshCache cache;
    ASSERT_EQ(cache.Acquire(*mesh).subMeshCount(), 1);

    // Three of the box's vertices left; its normals go with the old count, so the upload
    // works them out from the triangles, which must no longer name the lost vertices.
    const std::vector<glm::vec3> fewer(mesh->vertices().begin(), mesh->vertices().begin() + 3);
    mesh->SetVertices(fewer);
    const MeshBuffers& shrunk = cache.Acquire(*mesh);
    EXPECT_EQ(shrunk.uploadedVersion(), mesh->version());
    EXPECT_EQ(shrunk.subMeshCount(), 0);

    const std::uint32_t triangle[] = {0, 1, 2};
    mesh->SetTriangles(triangle);
    const MeshBuffers& rebuilt = cache.Acquire(*mesh);
    EXPECT_EQ(rebuilt.subMeshCount(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(cache.uploadCount(), 3u);
}

}  // namespace
}  // namespace engine
