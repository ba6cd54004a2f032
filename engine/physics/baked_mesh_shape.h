#pragma once
// The inside of a BakedMeshShape: Bullet data built once by BakeMeshShape and then only read.
// Internal to engine/physics (and the benchmark that refits it in place).
//
// A triangle-mesh bake owns its vertex and index arrays and the bounding-volume tree over them;
// colliders share it through btScaledBvhTriangleMeshShape, so one bake serves any scale. A
// convex bake keeps only the hull's points; each collider builds its own small hull shape.

#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "engine/physics/mesh_bake.h"

namespace engine {

class BakedMeshShape {
public:
    BakedMeshShape() = default;
    BakedMeshShape(const BakedMeshShape&) = delete;
    BakedMeshShape& operator=(const BakedMeshShape&) = delete;
    ~BakedMeshShape();

    std::uint64_t meshId = 0;
    std::uint64_t meshVersion = 0;
    bool convex = false;

    // Triangle mesh (convex == false). The interface and tree point into the two arrays.
    std::vector<btScalar> vertices;  // x, y, z per vertex
    std::vector<int> indices;        // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> triangleMesh;

    // Hull (convex == true): its corner points, at most kMaxHullPoints.
    std::vector<btVector3> hullPoints;

    /// The tree, for colliders to wrap. Queries on it only read; the mutable access is for
    /// btScaledBvhTriangleMeshShape, whose constructor takes a non-const pointer.
    btBvhTriangleMeshShape* sharedTriangleMesh() const { return triangleMesh.get(); }

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

namespace detail {

/// Hulls with more corners than this are reduced (btShapeHull) to keep contacts cheap.
inline constexpr int kMaxHullPoints = 64;

/// Items (triangles, vertices, points) a bake handles between two looks at its stop token.
inline constexpr std::size_t kBakeChunk = 4096;

/// Lets a test watch how far a bake gets: `onChunk` is called on the baking thread each time a
/// bake looks at its stop token, with the phase and how many of its items are done.
struct BakeProgress {
    enum class Phase {
        Triangles,  ///< checking the triangles (indices in range, vertices finite)
        Vertices,   ///< copying the vertices
        Tree,       ///< handing the triangles to Bullet's tree builder
        Hull,       ///< picking the finite points of a convex bake
    };
    std::function<void(Phase, std::size_t done)> onChunk;
};

/// BakeMeshShape without the const: for code that deforms the tree in place (the benchmark),
/// and with a watcher for tests.
std::shared_ptr<BakedMeshShape> BuildBakedMeshShape(MeshBakeInput input, std::stop_token stop = {},
                                                    const BakeProgress* progress = nullptr);

}  // namespace detail
}  // namespace engine
