#pragma once
// Small meshes for the deformer's tests.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/mesh/primitives.h"

namespace MeshDeformer::testing {

/// A mesh of `vertices` (triangles fan out from vertex 0), bounds up to date.
inline std::shared_ptr<engine::Mesh> MakeMesh(const std::vector<glm::vec3>& vertices) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(vertices);
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t i = 1; i + 1 < vertices.size(); ++i)
        triangles.insert(triangles.end(), {0u, i, i + 1});
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

/// A flat grid of n x n vertices in the xz plane from -1 to +1, y = 0.
inline std::shared_ptr<engine::Mesh> MakeGrid(int n) {
    return engine::primitives::MakePlane(glm::vec2(2.0f), n - 1);
}

}  // namespace MeshDeformer::testing
