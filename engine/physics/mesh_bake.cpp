#include "engine/physics/mesh_bake.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"

namespace engine {

// The tree and the interface point into the arrays: free them first.
BakedMeshShape::~BakedMeshShape() {
    triangleMesh.reset();
    meshInterface.reset();
}

MeshBakeInput MakeBakeInput(const Mesh& mesh, bool convex) {
    MeshBakeInput input;
    input.meshId = mesh.GetInstanceID();
    input.meshVersion = mesh.version();
    input.convex = convex;
    input.positions = mesh.vertices();
    // A hull needs only the points.
    if (!convex) input.indices = mesh.triangles();
    return input;
}

namespace {

bool BakeHull(const MeshBakeInput& input, BakedMeshShape& out) {
    if (input.positions.empty()) return false;
    // The exact hull first: it drops every interior point.
    btConvexHullComputer computer;
    computer.compute(&input.positions[0].x, sizeof(glm::vec3),
                     static_cast<int>(input.positions.size()), 0.0f, 0.0f);
    std::vector<btVector3> points;
    if (computer.vertices.size() > 0) {
        points.reserve(static_cast<std::size_t>(computer.vertices.size()));
        for (int i = 0; i < computer.vertices.size(); ++i) points.push_back(computer.vertices[i]);
    } else {
        // Fewer than four points in general position: keep them as they are.
        for (const glm::vec3& p : input.positions) points.emplace_back(p.x, p.y, p.z);
    }
    if (static_cast<int>(points.size()) > detail::kMaxHullPoints) {
        btConvexHullShape full(&points[0].x(), static_cast<int>(points.size()), sizeof(btVector3));
        btShapeHull reduced(&full);
        reduced.buildHull(0.0f);
        if (reduced.numVertices() > 0) {
            points.assign(reduced.getVertexPointer(),
                          reduced.getVertexPointer() + reduced.numVertices());
        }
    }
    out.hullPoints = std::move(points);
    return true;
}

bool BakeTriangles(const MeshBakeInput& input, BakedMeshShape& out, const std::stop_token& stop) {
    const std::size_t vertexCount = input.positions.size();
    out.indices.reserve(input.indices.size() - input.indices.size() % 3);
    for (std::size_t i = 0; i + 2 < input.indices.size(); i += 3) {
        const std::uint32_t a = input.indices[i], b = input.indices[i + 1],
                            c = input.indices[i + 2];
        // A triangle that names a missing vertex is left out rather than read out of bounds.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        out.indices.insert(out.indices.end(),
                           {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    }
    if (out.indices.empty()) return false;
    out.vertices.reserve(vertexCount * 3);
    for (const glm::vec3& p : input.positions)
        out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z});
    if (stop.stop_requested()) return false;

    out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        out.triangleCount(), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // Quantized: half the memory, and it is what partialRefitTree works on.
    out.triangleMesh =
        std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true, true);
    return true;
}

}  // namespace

namespace detail {

std::shared_ptr<BakedMeshShape> BuildBakedMeshShape(MeshBakeInput input, std::stop_token stop) {
    if (stop.stop_requested()) return nullptr;
    auto baked = std::make_shared<BakedMeshShape>();
    baked->meshId = input.meshId;
    baked->meshVersion = input.meshVersion;
    baked->convex = input.convex;
    const bool made = input.convex ? BakeHull(input, *baked) : BakeTriangles(input, *baked, stop);
    if (!made || stop.stop_requested()) return nullptr;
    return baked;
}

}  // namespace detail

std::shared_ptr<const BakedMeshShape> BakeMeshShape(MeshBakeInput input, std::stop_token stop) {
    return detail::BuildBakedMeshShape(std::move(input), std::move(stop));
}

}  // namespace engine
