#pragma once
// Baking a mesh's collision data away from the main thread.
//
//   main thread:  MeshBakeInput input = MakeBakeInput(mesh, convex);   // a copy of the data
//   any thread:   std::shared_ptr<const BakedMeshShape> baked = BakeMeshShape(std::move(input));
//   main thread, between steps:  meshCollider.SetSharedMesh(mesh, baked);
//
// A BakedMeshShape is immutable once made and may be shared by many colliders.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <stop_token>
#include <vector>

namespace engine {

class Mesh;

struct MeshBakeInput {
    std::uint64_t meshId = 0;       ///< Mesh::GetInstanceID of the source
    std::uint64_t meshVersion = 0;  ///< Mesh::version when copied
    bool convex = false;
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
};

/// Copies what a bake needs from `mesh`. Main thread.
MeshBakeInput MakeBakeInput(const Mesh& mesh, bool convex);

/// Opaque baked collision data (a hull, or a triangle mesh with its bounding-volume tree).
class BakedMeshShape;

/// Builds the collision data. Any thread; touches nothing but its input. Returns null when
/// `stop` was requested before it finished, or when the input has no triangles (or, for a
/// convex bake, no points) to build from.
///
/// Triangles that name a vertex past the end of `positions`, or a vertex that is not finite,
/// are left out; so are the points of a convex bake that are not finite.
///
/// A stop is seen every few thousand triangles or points, so a stopped bake ends early, except
/// inside the two steps Bullet does in one go: sorting a triangle mesh's tree (most of a large
/// bake's time) and computing a hull; a bake stopped there ends right after.
std::shared_ptr<const BakedMeshShape> BakeMeshShape(MeshBakeInput input, std::stop_token stop = {});

}  // namespace engine
