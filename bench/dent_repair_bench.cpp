// Hammering a dent out of the real car body (assets/models/car.gltf#Body, with the deformer
// settings of the sedan's dented body: deformationMagnitudeScale 0.6), as the share of one
// 16.7 ms frame that each piece takes:
//
//   push-back/main     the outward dent at a dent point through MeshDeformer::DeformMesh, on a
//                      deformer without threads, and the frame that writes it back: the vertex
//                      moves, the mesh written back (normals, bounds, tangents) and the chunk
//                      set-up, all on this thread
//   setup/chunks       the chunk set-up alone (a worker's job in the game, and the main
//                      thread's once, when a car is dented before its first chunk list exists)
//   refit/concave      the collider following the dented mesh: a triangle-mesh bake (a
//                      worker's job in the game)
//   refit/convex       the same for a convex collider, as the clean body's
//
// Each push-back starts from the same dented body (the dent and its push-back are undone with
// the clock stopped). After the table it prints each figure / 16.7 ms, and, for a few outward
// factors, how far the pushed-back body still is from its undented shape.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bench/data_root.h"
#include "bench/ratio_reporter.h"
#include "engine/assets/asset_library.h"
#include "engine/deform/chunking.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/physics/mesh_bake.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace {

constexpr double kFrameMicroseconds = 1e6 / 60.0;
constexpr float kMagnitudeScale = 0.6f;  // the sedan's dented body
constexpr float kMaxVelocity = 30.0f;    // the deformer's default maxCollisionVelocity

// The sedan's front and side dent points and the car's centre, in the body's space.
const glm::vec3 kDentPoint(0.3f, 0.7f, -1.7f);
const glm::vec3 kSideDentPoint(0.85f, 0.7f, 0.4f);
const glm::vec3 kCentre(0.0f);

std::shared_ptr<engine::Mesh> BodyMesh() {
    static engine::AssetLibrary assets(bench::DataRoot());
    static std::shared_ptr<engine::Mesh> mesh = assets.MeshAsset("assets/models/car.gltf#Body");
    return mesh;
}

// The point of the body nearest the dent point: where a dent point sits on the surface.
glm::vec3 OnSurface(const std::vector<glm::vec3>& vertices, const glm::vec3& near) {
    return *std::min_element(vertices.begin(), vertices.end(), [&](const auto& a, const auto& b) {
        return glm::distance(a, near) < glm::distance(b, near);
    });
}

// The velocity whose dent is `depth` deep (and wide) at this deformer's settings.
glm::vec3 Velocity(const glm::vec3& direction, float depth) {
    return glm::normalize(direction) * (depth / kMagnitudeScale * kMaxVelocity);
}

struct Body {
    engine::Scene scene;
    engine::GameObject& object = scene.CreateObject("Body Dented");
    MeshDeformer::MeshDeformer* deformer = nullptr;
    glm::vec3 point{0.0f};

    explicit Body(const glm::vec3& near = kDentPoint) {
        object.AddComponent<engine::MeshFilter>().SetSharedMesh(BodyMesh());
        deformer = &object.AddComponent<MeshDeformer::MeshDeformer>();
        deformer->useThreading = false;
        deformer->useCollisions = false;
        deformer->deformationMagnitudeScale = kMagnitudeScale;
        scene.Tick(1.0f / 60.0f);
        point = OnSurface(BodyMesh()->vertices(), near);
    }
    /// The frame whose Update writes the dents asked for so far back.
    void WriteBack() { scene.Tick(1.0f / 60.0f); }
    const std::vector<glm::vec3>& Vertices() const {
        return object.GetComponent<engine::MeshFilter>()->mesh()->vertices();
    }
};

void PushBack(benchmark::State& state, float depth, float outwardFactor) {
    Body body;
    const glm::vec3 in = Velocity(kCentre - body.point, depth);
    const glm::vec3 out = Velocity(body.point - kCentre, depth * outwardFactor);
    for (auto _ : state) {
        state.PauseTiming();
        const int dent = body.deformer->DeformMesh(body.point, in, -1);
        body.WriteBack();
        state.ResumeTiming();
        const int back = body.deformer->DeformMesh(body.point, out, -1);
        body.WriteBack();
        state.PauseTiming();
        body.deformer->ReturnChunksToOriginal(back);
        body.deformer->ReturnChunksToOriginal(dent);
        body.WriteBack();
        state.ResumeTiming();
    }
}

void ChunkSetUp(benchmark::State& state) {
    const auto& mesh = *BodyMesh();
    for (auto _ : state) {
        auto chunks = MeshDeformer::BuildChunks(mesh.bounds(), mesh.vertices(), 100);
        auto boxes = MeshDeformer::PackBoxes(*chunks);
        benchmark::DoNotOptimize(chunks->data());
        benchmark::DoNotOptimize(boxes.lo[0].data());
    }
}

void Refit(benchmark::State& state, bool convex) {
    Body body;
    body.deformer->DeformMesh(body.point, Velocity(kCentre - body.point, 0.12f), -1);
    body.WriteBack();
    const engine::Mesh& dented = *body.object.GetComponent<engine::MeshFilter>()->mesh();
    for (auto _ : state) {
        auto shape = engine::BakeMeshShape(engine::MakeBakeInput(dented, convex));
        benchmark::DoNotOptimize(shape.get());
    }
}

// How far a dent of `depth` pushed back with `outwardFactor` times its velocity leaves the
// body from its undented shape: the largest offset of a vertex, and the sum of all offsets
// beside the dent's own.
void PrintResidual(const glm::vec3& near, float depth, float outwardFactor) {
    Body body(near);
    const std::vector<glm::vec3> original = body.Vertices();
    body.deformer->DeformMesh(body.point, Velocity(kCentre - body.point, depth), -1);
    body.WriteBack();
    const std::vector<glm::vec3> dented = body.Vertices();
    body.deformer->DeformMesh(body.point, Velocity(body.point - kCentre, depth * outwardFactor),
                              -1);
    body.WriteBack();
    const std::vector<glm::vec3> after = body.Vertices();
    float dentMax = 0.0f, afterMax = 0.0f;
    double dentSum = 0.0, afterSum = 0.0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        const float a = glm::distance(dented[i], original[i]);
        const float b = glm::distance(after[i], original[i]);
        dentMax = std::max(dentMax, a);
        afterMax = std::max(afterMax, b);
        dentSum += a;
        afterSum += b;
    }
    std::printf(
        "  depth %.2f m, outward x%.2f: largest offset %5.1f cm -> %5.1f cm, "
        "summed offsets x%.2f\n",
        depth, outwardFactor, dentMax * 100.0f, afterMax * 100.0f,
        dentSum > 0.0 ? afterSum / dentSum : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("body: %zu vertices, %d triangles\n", BodyMesh()->vertices().size(),
                static_cast<int>(BodyMesh()->triangles().size() / 3));

    const std::vector<std::string> names = {"push-back/main/12cm", "setup/chunks", "refit/concave",
                                            "refit/convex"};
    benchmark::RegisterBenchmark(names[0].c_str(), [](benchmark::State& st) {
        PushBack(st, 0.12f, 1.5f);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(names[1].c_str(), ChunkSetUp)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(names[2].c_str(), [](benchmark::State& st) {
        Refit(st, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(names[3].c_str(), [](benchmark::State& st) {
        Refit(st, true);
    })->Unit(benchmark::kMicrosecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nShare of a 16.7 ms frame (time / frame):\n");
    for (const std::string& name : names)
        if (const double t = reporter.Time(name); t > 0.0)
            std::printf("  %-22s %6.3f\n", name.c_str(), t / kFrameMicroseconds);
    for (const glm::vec3& point : {kDentPoint, kSideDentPoint}) {
        const glm::vec3 surface = OnSurface(BodyMesh()->vertices(), point);
        std::printf(
            "\nDent point (%.2f, %.2f, %.2f), %.1f cm off the body (nearest body point "
            "(%.2f, %.2f, %.2f), %.2f m from the centre); pushed back there:\n",
            point.x, point.y, point.z, glm::distance(surface, point) * 100.0f, surface.x, surface.y,
            surface.z, glm::distance(surface, kCentre));
        for (const float factor : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f})
            PrintResidual(point, 0.12f, factor);
    }
    benchmark::Shutdown();
    return 0;
}
