#pragma once
// Small meshes for the deformer's tests.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/mesh/mesh.h"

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

/// A flat n x n grid in the xz plane from -half to +half, y = 0, with its triangles.
inline std::shared_ptr<engine::Mesh> MakeGrid(int n, float half = 1.0f) {
    std::vector<glm::vec3> vertices;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            vertices.push_back(
                {-half + 2.0f * half * static_cast<float>(i) / static_cast<float>(n - 1), 0.0f,
                 -half + 2.0f * half * static_cast<float>(j) / static_cast<float>(n - 1)});
    std::vector<std::uint32_t> triangles;
    auto at = [n](int i, int j) { return static_cast<std::uint32_t>(i * n + j); };
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j)
            triangles.insert(triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j),
                                               at(i, j + 1), at(i + 1, j + 1)});
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace MeshDeformer::testing
