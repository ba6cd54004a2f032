#include "engine/physics/mesh_bake.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <LinearMath/btConvexHullComputer.h>

#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/finite.h"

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

using Phase = detail::BakeProgress::Phase;
using detail::IsFinite;

// Where a bake looks at its stop token and tells its watcher how far it got.
class Chunks {
public:
    Chunks(const std::stop_token& stop, const detail::BakeProgress* progress)
        : stop_(stop), progress_(progress) {}

    /// At item `i` of a phase: false when the bake is to stop. Only looks every kBakeChunk
    /// items, so that the loops stay cheap.
    bool Continue(Phase phase, std::size_t i) const {
        if (i == 0 || i % detail::kBakeChunk != 0) return true;
        Report(phase, i);
        return !stop_.stop_requested();
    }
    /// At the end of a phase of `count` items: false when the bake is to stop.
    bool Done(Phase phase, std::size_t count) const {
        Report(phase, count);
        return !stop_.stop_requested();
    }
    const std::stop_token& stop() const { return stop_; }

private:
    void Report(Phase phase, std::size_t done) const {
        if (progress_ && progress_->onChunk) progress_->onChunk(phase, done);
    }

    const std::stop_token& stop_;
    const detail::BakeProgress* progress_;
};

// Bullet hands the triangles to its tree builder through this one call; doing it ourselves lets
// a stop end the hand-over early (the builder then sorts a stub of a tree, which is thrown
// away). Only during the bake: afterwards `chunks` is cleared and nothing stops any more.
class StoppableMeshArray final : public btTriangleIndexVertexArray {
public:
    using btTriangleIndexVertexArray::btTriangleIndexVertexArray;
    const Chunks* chunks = nullptr;

    void InternalProcessAllTriangles(btInternalTriangleIndexCallback* callback,
                                     const btVector3& aabbMin,
                                     const btVector3& aabbMax) const override {
        if (!chunks) {
            btTriangleIndexVertexArray::InternalProcessAllTriangles(callback, aabbMin, aabbMax);
            return;
        }
        const btIndexedMesh& mesh = m_indexedMeshes[0];
        const auto* indices = reinterpret_cast<const int*>(mesh.m_triangleIndexBase);
        const auto* xyz = reinterpret_cast<const btScalar*>(mesh.m_vertexBase);
        const btVector3& scale = getScaling();
        const auto count = static_cast<std::size_t>(mesh.m_numTriangles);
        btVector3 triangle[3];
        // The first triangle always goes: Bullet's builder cannot take an empty tree.
        for (std::size_t t = 0; t < count && chunks->Continue(Phase::Tree, t); ++t) {
            for (int k = 0; k < 3; ++k) {
                const btScalar* p = xyz + 3 * indices[3 * t + static_cast<std::size_t>(k)];
                triangle[k].setValue(p[0] * scale.x(), p[1] * scale.y(), p[2] * scale.z());
            }
            callback->internalProcessTriangleIndex(triangle, 0, static_cast<int>(t));
        }
    }
};

bool BakeHull(const MeshBakeInput& input, BakedMeshShape& out, const Chunks& chunks) {
    // A point that is not finite would stretch the hull without end (or poison it): left out.
    std::vector<btVector3> finite;
    finite.reserve(input.positions.size());
    for (std::size_t i = 0; i < input.positions.size(); ++i) {
        if (!chunks.Continue(Phase::Hull, i)) return false;
        const glm::vec3& p = input.positions[i];
        if (IsFinite(p)) finite.emplace_back(p.x, p.y, p.z);
    }
    if (finite.empty() || !chunks.Done(Phase::Hull, input.positions.size())) return false;
    // The exact hull first: it drops every interior point.
    btConvexHullComputer computer;
    computer.compute(&finite[0].x(), sizeof(btVector3), static_cast<int>(finite.size()), 0.0f,
                     0.0f);
    if (chunks.stop().stop_requested()) return false;
    std::vector<btVector3> points;
    if (computer.vertices.size() > 0) {
        points.reserve(static_cast<std::size_t>(computer.vertices.size()));
        for (int i = 0; i < computer.vertices.size(); ++i) points.push_back(computer.vertices[i]);
    } else {
        // Fewer than four points in general position: keep them as they are.
        points = std::move(finite);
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

bool BakeTriangles(const MeshBakeInput& input, BakedMeshShape& out, const Chunks& chunks) {
    const std::vector<glm::vec3>& positions = input.positions;
    const std::size_t vertexCount = positions.size();
    out.indices.reserve(input.indices.size() - input.indices.size() % 3);
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (std::size_t i = 0; i + 2 < input.indices.size(); i += 3) {
        if (!chunks.Continue(Phase::Triangles, i / 3)) return false;
        const std::uint32_t a = input.indices[i], b = input.indices[i + 1],
                            c = input.indices[i + 2];
        // A triangle that names a missing vertex is left out rather than read out of bounds,
        // one with a vertex that is not finite rather than stretch the tree without end.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        if (!IsFinite(positions[a]) || !IsFinite(positions[b]) || !IsFinite(positions[c])) continue;
        out.indices.insert(out.indices.end(),
                           {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
        for (const std::uint32_t v : {a, b, c}) {
            const btVector3 p(positions[v].x, positions[v].y, positions[v].z);
            lo.setMin(p);
            hi.setMax(p);
        }
    }
    if (out.indices.empty() || !chunks.Done(Phase::Triangles, input.indices.size() / 3))
        return false;
    out.vertices.reserve(vertexCount * 3);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        if (!chunks.Continue(Phase::Vertices, i)) return false;
        out.vertices.insert(out.vertices.end(), {positions[i].x, positions[i].y, positions[i].z});
    }
    if (!chunks.Done(Phase::Vertices, vertexCount)) return false;

    auto meshInterface = std::make_unique<StoppableMeshArray>(
        out.triangleCount(), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The box of the triangles kept, found above: Bullet would walk every triangle six times.
    meshInterface->setPremadeAabb(lo, hi);
    meshInterface->chunks = &chunks;
    // Quantized: half the memory, and it is what partialRefitTree works on.
    out.triangleMesh = std::make_unique<btBvhTriangleMeshShape>(meshInterface.get(), true, true);
    meshInterface->chunks = nullptr;
    out.meshInterface = std::move(meshInterface);
    // A stop during the hand-over left a stub of a tree: not worth a report.
    return !chunks.stop().stop_requested() &&
           chunks.Done(Phase::Tree, static_cast<std::size_t>(out.triangleCount()));
}

}  // namespace

namespace detail {

std::shared_ptr<BakedMeshShape> BuildBakedMeshShape(MeshBakeInput input, std::stop_token stop,
                                                    const BakeProgress* progress) {
    if (stop.stop_requested()) return nullptr;
    auto baked = std::make_shared<BakedMeshShape>();
    baked->meshId = input.meshId;
    baked->meshVersion = input.meshVersion;
    baked->convex = input.convex;
    const Chunks chunks(stop, progress);
    const bool made =
        input.convex ? BakeHull(input, *baked, chunks) : BakeTriangles(input, *baked, chunks);
    if (!made || stop.stop_requested()) return nullptr;
    return baked;
}

}  // namespace detail

std::shared_ptr<const BakedMeshShape> BakeMeshShape(MeshBakeInput input, std::stop_token stop) {
    return detail::BuildBakedMeshShape(std::move(input), std::move(stop));
}

}  // namespace engine
