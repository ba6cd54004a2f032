// Rebuilding a triangle-mesh collider after a dent: a whole new bake (what the mesh deformer
// does, on its worker thread) beside Bullet's in-place refit of the same tree after the same
// dent, for a body of about 10k and 50k triangles. Prints the bake / refit ratios at the end.
//
// The body is a torus (no poles, so every triangle is a real one); a dent pushes the vertices
// within 15 cm of a point on its outer equator towards the tube's centre line, so it stays
// inside the original bounds as the partial refit requires.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <glm/geometric.hpp>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/mesh_bake.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRingRadius = 1.0f;
constexpr float kTubeRadius = 0.3f;
constexpr float kDentRadius = 0.15f;
constexpr float kDentDepth = 0.05f;

// A torus of about `triangles` triangles: sides around the tube, twice as many rings.
engine::Mesh Torus(int triangles) {
    const int sides = static_cast<int>(std::lround(std::sqrt(triangles / 4.0)));
    const int rings = 2 * sides;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const float u = 2.0f * kPi * static_cast<float>(r) / static_cast<float>(rings);
            const float v = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const float d = kRingRadius + kTubeRadius * std::cos(v);
            vertices.emplace_back(d * std::cos(u), kTubeRadius * std::sin(v), d * std::sin(u));
        }
    auto at = [&](int r, int s) {
        return static_cast<std::uint32_t>((r % rings) * sides + (s % sides));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s)
            indices.insert(indices.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s),
                                           at(r + 1, s + 1), at(r, s + 1)});
    engine::Mesh mesh;
    mesh.SetVertices(vertices);
    mesh.SetTriangles(indices);
    return mesh;
}

// The vertices of a dent at the outer equator, with where each goes when dented.
struct Dent {
    std::vector<int> vertices;
    std::vector<glm::vec3> from, to;
    btVector3 boundsMin, boundsMax;  // every triangle the dent touches, before and after
};

Dent MakeDent(const std::vector<btScalar>& xyz) {
    const glm::vec3 centre(kRingRadius + kTubeRadius, 0.0f, 0.0f);
    const glm::vec3 tubeCentre(kRingRadius, 0.0f, 0.0f);
    Dent dent;
    dent.boundsMin = btVector3(1e9f, 1e9f, 1e9f);
    dent.boundsMax = -dent.boundsMin;
    for (std::size_t i = 0; i * 3 < xyz.size(); ++i) {
        const glm::vec3 p(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
        const float d = glm::distance(p, centre);
        if (d > kDentRadius) continue;
        const glm::vec3 q =
            p + glm::normalize(tubeCentre - p) * (kDentDepth * (1.0f - d / kDentRadius));
        dent.vertices.push_back(static_cast<int>(i));
        dent.from.push_back(p);
        dent.to.push_back(q);
        for (const glm::vec3& x : {p, q}) {
            dent.boundsMin.setMin(btVector3(x.x, x.y, x.z));
            dent.boundsMax.setMax(btVector3(x.x, x.y, x.z));
        }
    }
    // Triangles that share a moved vertex reach one edge further.
    const btVector3 edge(0.1f, 0.1f, 0.1f);
    dent.boundsMin -= edge;
    dent.boundsMax += edge;
    return dent;
}

void Bake(benchmark::State& state) {
    const engine::Mesh mesh = Torus(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // All the deformer pays for new collision data: the copy on the main thread and the bake.
        auto baked = engine::BakeMeshShape(engine::MakeBakeInput(mesh, false));
        benchmark::DoNotOptimize(baked);
    }
    state.counters["triangles"] = static_cast<double>(mesh.triangles().size() / 3);
}

template <bool Partial>
void Refit(benchmark::State& state) {
    const engine::Mesh mesh = Torus(static_cast<int>(state.range(0)));
    auto baked = engine::detail::BuildBakedMeshShape(engine::MakeBakeInput(mesh, false));
    btBvhTriangleMeshShape& tree = *baked->triangleMesh;
    const Dent dent = MakeDent(baked->vertices);
    bool dented = false;
    for (auto _ : state) {
        // Dent, or take the dent out again: the same work either way.
        const std::vector<glm::vec3>& target = dented ? dent.from : dent.to;
        for (std::size_t k = 0; k < dent.vertices.size(); ++k) {
            btScalar* v = &baked->vertices[3 * static_cast<std::size_t>(dent.vertices[k])];
            v[0] = target[k].x, v[1] = target[k].y, v[2] = target[k].z;
        }
        dented = !dented;
        if constexpr (Partial)
            tree.partialRefitTree(dent.boundsMin, dent.boundsMax);
        else
            tree.refitTree(tree.getLocalAabbMin(), tree.getLocalAabbMax());
        benchmark::ClobberMemory();
    }
    state.counters["moved_vertices"] = static_cast<double>(dent.vertices.size());
}

BENCHMARK(Bake)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Refit<true>)->Name("PartialRefit")->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Refit<false>)->Name("FullRefit")->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* size : {"10000", "50000"}) {
        const double bake = reporter.Time(std::string("Bake/") + size);
        for (const char* refit : {"PartialRefit/", "FullRefit/"}) {
            const std::string name = refit + std::string(size);
            if (const double t = reporter.Time(name); bake > 0 && t > 0)
                std::printf("bake / %-19s %8.1f x\n", name.c_str(), bake / t);
        }
    }
    return 0;
}
