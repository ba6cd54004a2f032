// The deformer's spatial chunks against the obvious alternatives, on car-body meshes of about
// 10k, 100k and 1M vertices (a subdivided, bumpy, stretched cube-sphere):
//
//   dent/*     one dent of radius 0.1 or 0.3: through the chunks (search cube -> chunk tree
//              -> chunks whose vertices' current box is in reach -> DentVertices), through the
//              chunks the plain way (every box tested, DentVertex on every vertex of the chunks
//              met: scan), by brute force over every vertex, and through a nanoflann radius
//              query on the same points; all make the same moves (checked before timing),
//              chunks and scan in the same order too. chunks+clock is the deformation routine's
//              way: the chunks' way reading the real-time clock once per block of kDentBlock
//              vertices to keep to its budget; scan+clock the routine's former way, the scan
//              reading it before every vertex
//   setup/*    the chunk set-up against nanoflann's k-d tree build over the same points
//
// Ratios against the reference runs are printed after the table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <nanoflann.hpp>
#include <span>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/core/bounds.h"
#include "engine/core/clock.h"
#include "engine/deform/chunking.h"
#include "engine/deform/current_bounds.h"
#include "engine/deform/dent.h"

namespace {

using MeshDeformer::DeformChunk;

// Dents a generated mesh through three kinds of vertex search and times them, and times building
// the search structures separately. GetBody makes the mesh for each size once, with its chunks,
// tree and dent places; the benchmarks only read it and move vertices in a Work copied from it.
// RunDents checks that the searches agree, then dents and undoes in turn. main registers
// everything by name, runs it and uses those names to print ratios. Through the struct below
// nanoflann reads the points in place, so `points` must be set before a tree is built.
struct PointCloud {
    const std::vector<glm::vec3>* points = nullptr;
    std::size_t kdtree_get_point_count() const { return points->size(); }
    float kdtree_get_pt(std::size_t index, std::size_t dim) const {
        return (*points)[index][static_cast<int>(dim)];
    }
    // Returning false tells nanoflann to work out the bounding box itself from the points.
    template <class Box>
    bool kdtree_get_bbox(Box&) const {
        return false;
    }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PointCloud>,
                                                   PointCloud, 3>;

struct Body {
    std::vector<glm::vec3> vertices;
    engine::Bounds bounds;
    std::vector<DeformChunk> chunks;
    MeshDeformer::ChunkBoxes boxes;
    std::shared_ptr<const MeshDeformer::ChunkList> list;  // chunks and boxes, as set-ups publish
    MeshDeformer::ChunkBoxes boxesWithoutTree;            // ChunksInRange tests every box
    PointCloud cloud;
    std::unique_ptr<KdTree> tree;
    std::vector<glm::vec3> dentPoints;
    std::vector<glm::vec3> dentDirections;  // unit, towards the centre
};

// A cube-sphere with `n` x `n` quads per face, stretched to a 4 x 1.4 x 2 box and rippled.
std::vector<glm::vec3> CarBody(int n) {
    std::vector<glm::vec3> vertices;
    // Each face has its own grid, so points on the cube's edges are repeated by the faces that
    // meet there. For n = 40 this is 6 * 41 * 41 = 10086.
    vertices.reserve(static_cast<std::size_t>(6 * (n + 1) * (n + 1)));
    for (int face = 0; face < 6; ++face) {
        // Faces come in pairs per axis. Face 3, for example, has axis 1 and side -1: y stays at -1
        // while i runs along z and j along x.
        const int axis = face / 2;
        const float side = face % 2 == 0 ? 1.0f : -1.0f;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                glm::vec3 cube;
                cube[axis] = side;
                cube[(axis + 1) % 3] = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
                cube[(axis + 2) % 3] = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
                const glm::vec3 sphere = glm::normalize(cube);
                // Scales the distance from the centre by a factor between 0.97 and 1.03, before
                // the stretch.
                const float ripple =
                    1.0f + 0.03f * std::sin(7.0f * sphere.x) * std::sin(5.0f * sphere.z);
                vertices.push_back(sphere * ripple * glm::vec3(2.0f, 0.7f, 1.0f));
            }
        }
    }
    return vertices;
}

Body& GetBody(int n) {
    static std::map<int, std::unique_ptr<Body>> bodies;
    auto& slot = bodies[n];
    if (!slot) {
        slot = std::make_unique<Body>();
        Body& body = *slot;
        body.vertices = CarBody(n);
        body.bounds = engine::Bounds(body.vertices[0], glm::vec3(0.0f));
        for (const glm::vec3& v : body.vertices) body.bounds.Encapsulate(v);
        body.chunks = *MeshDeformer::BuildChunks(body.bounds, body.vertices, 100);
        body.boxes = MeshDeformer::PackBoxes(body.chunks);
        body.list = std::make_shared<const MeshDeformer::ChunkList>(
            MeshDeformer::ChunkList{1, body.chunks, body.boxes});
        body.boxesWithoutTree.lo = body.boxes.lo;
        body.boxesWithoutTree.hi = body.boxes.hi;
        body.cloud.points = &body.vertices;
        body.tree = std::make_unique<KdTree>(3, body.cloud);
        for (std::size_t k = 0; k < 16; ++k) {
            const glm::vec3 p = body.vertices[(k * 7919 + 13) % body.vertices.size()];
            body.dentPoints.push_back(p);
            body.dentDirections.push_back(-glm::normalize(p));
        }
    }
    return *slot;
}

// Each dent is undone (only the vertices it moved) so that every iteration sees the same body.
// The record of moved vertices is kept without a branch, like the moves themselves.
struct Work {
    // One entry per vertex is enough as long as a vertex is reported at most once between two
    // calls of Undo.
    explicit Work(const std::vector<glm::vec3>& base) : positions(base), touched(base.size()) {}
    // Writes the index in any case and advances only for a real move, so the next call overwrites
    // a vertex that stayed. Reporting 5 as unmoved and then 8 as moved leaves touched[0] = 8 and
    // count = 1.
    void Moved(int v, bool moved) {
        touched[count] = v;
        count += moved ? 1 : 0;
    }
    void Undo(const std::vector<glm::vec3>& base) {
        for (std::size_t i = 0; i < count; ++i)
            positions[static_cast<std::size_t>(touched[i])] =
                base[static_cast<std::size_t>(touched[i])];
        count = 0;
    }

    std::vector<glm::vec3> positions;
    std::vector<int> touched;
    std::size_t count = 0;
    std::vector<std::pair<std::uint32_t, float>> matches;
    std::vector<int> inRange;
    // Of `positions`: an undone dent leaves them inside the boxes, which stay sound.
    MeshDeformer::CurrentBounds bounds;
};

// As the deformation routine does it, less the pauses; with `clock`, read once per block.
void DentThroughChunks(const Body& body, Work& work, std::size_t k, float length,
                       engine::RealTimeClock* clock = nullptr) {
    const glm::vec3 p = body.dentPoints[k], d = body.dentDirections[k] * length;
    MeshDeformer::ChunksInRange(body.list->boxes, p, length, work.inRange);
    work.bounds.Ready(body.list, work.positions);
    glm::vec3 dented[2];
    MeshDeformer::DentedBox(p, length, dented[0], dented[1]);
    for (int number : work.inRange) {
        if (work.bounds.OutOfReach(body.list, number, p, length)) continue;
        const std::span<const int> indexes =
            body.list->chunks[static_cast<std::size_t>(number)].vertexIndexes;
        const std::size_t step = clock ? MeshDeformer::kDentBlock : indexes.size();
        for (std::size_t start = 0; start < indexes.size(); start += step) {
            if (clock) benchmark::DoNotOptimize(clock->Now());
            if (MeshDeformer::DentVertices(
                    indexes.subspan(start, std::min(step, indexes.size() - start)), work.positions,
                    p, d, length, [&work](int v) { work.Moved(v, true); }))
                work.bounds.Grow(body.list, number, dented[0], dented[1]);
        }
    }
}

void DentScan(const Body& body, Work& work, std::size_t k, float length,
              engine::RealTimeClock* clock = nullptr) {
    const glm::vec3 p = body.dentPoints[k], d = body.dentDirections[k] * length;
    for (int number : MeshDeformer::ChunksInRange(body.boxesWithoutTree, p, length)) {
        for (int v : body.chunks[static_cast<std::size_t>(number)].vertexIndexes) {
            if (clock) benchmark::DoNotOptimize(clock->Now());  // the routine did, per vertex
            work.Moved(v, MeshDeformer::DentVertex(work.positions[static_cast<std::size_t>(v)], p,
                                                   d, length));
        }
    }
}

void DentBruteForce(const Body& body, Work& work, std::size_t k, float length) {
    const glm::vec3 p = body.dentPoints[k], d = body.dentDirections[k] * length;
    for (std::size_t v = 0; v < work.positions.size(); ++v)
        work.Moved(static_cast<int>(v), MeshDeformer::DentVertex(work.positions[v], p, d, length));
}

void DentKdTree(const Body& body, Work& work, std::size_t k, float length) {
    const glm::vec3 p = body.dentPoints[k], d = body.dentDirections[k] * length;
    nanoflann::SearchParams params;
    // Each vertex is moved independently of the others, so sorting the matches by distance would
    // only add time.
    params.sorted = false;
    work.matches.clear();
    // The L2 adaptor measures squared distances, so the radius is squared too: 0.3 is passed as
    // 0.09. The query point is handed over as the address of three consecutive floats.
    body.tree->radiusSearch(&p.x, length * length, work.matches, params);
    for (const auto& [v, distance] : work.matches)
        work.Moved(static_cast<int>(v), MeshDeformer::DentVertex(work.positions[v], p, d, length));
}

// The ways must make the same moves, or the comparison means nothing.
void CheckSameMoves(const Body& body, float length) {
    for (std::size_t k = 0; k < body.dentPoints.size(); ++k) {
        engine::SystemClock clock;
        Work a(body.vertices), b(body.vertices), c(body.vertices), s(body.vertices),
            r(body.vertices);
        DentThroughChunks(body, a, k, length);
        DentBruteForce(body, b, k, length);
        DentKdTree(body, c, k, length);
        DentScan(body, s, k, length);
        DentThroughChunks(body, r, k, length, &clock);
        const auto moves = [](const Work& w) {
            return std::vector<int>(w.touched.begin(),
                                    w.touched.begin() + static_cast<std::ptrdiff_t>(w.count));
        };
        if (a.positions != b.positions || a.positions != c.positions ||
            a.positions != s.positions || a.positions != r.positions || moves(a) != moves(s) ||
            moves(r) != moves(s) || a.count == 0) {
            std::fprintf(stderr, "dent %zu: the ways disagree\n", k);
            std::exit(1);
        }
    }
}

template <class Dent>
void RunDents(benchmark::State& state, int n, float length, Dent dent) {
    const Body& body = GetBody(n);
    CheckSameMoves(body, length);
    Work work(body.vertices);
    std::size_t k = 0;
    for (auto _ : state) {
        dent(body, work, k, length);
        benchmark::DoNotOptimize(work.count);
        // The chunks and the tree were built from the undented vertices, so the positions must
        // match those again before the next search. The undo is timed, but its cost depends only
        // on how many vertices moved, which is alike for the three ways.
        work.Undo(body.vertices);
        k = (k + 1) % body.dentPoints.size();
    }
}

void ChunkSetUp(benchmark::State& state, int n) {
    const Body& body = GetBody(n);
    for (auto _ : state) {
        // What a set-up publishes: the chunks and their packed boxes.
        auto chunks = MeshDeformer::BuildChunks(body.bounds, body.vertices, 100);
        auto boxes = MeshDeformer::PackBoxes(*chunks);
        benchmark::DoNotOptimize(chunks->data());
        benchmark::DoNotOptimize(boxes.lo[0].data());
    }
}

// Only the tree is made anew; the points are shared. Its destruction at the end of each iteration
// is timed too, as is that of the chunks and boxes in ChunkSetUp.
void KdTreeBuild(benchmark::State& state, int n, std::size_t leafSize) {
    const Body& body = GetBody(n);
    for (auto _ : state) {
        KdTree tree(3, body.cloud, nanoflann::KDTreeSingleIndexAdaptorParams(leafSize));
        benchmark::DoNotOptimize(&tree);
    }
}

struct Size {
    const char* name;
    int n;
};
// 10086, 99846 and 998784 vertices
constexpr Size kSizes[] = {{"10k", 40}, {"100k", 128}, {"1M", 407}};
struct Radius {
    const char* name;
    float length;
};
constexpr Radius kRadii[] = {{"r0.1", 0.1f}, {"r0.3", 0.3f}};  // on a body 4 x 1.4 x 2

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::SystemClock clock;
    for (const Size& size : kSizes) {
        const int n = size.n;
        for (const Radius& radius : kRadii) {
            const std::string s = std::string(size.name) + "/" + radius.name;
            const float r = radius.length;
            benchmark::RegisterBenchmark(
                ("dent/chunks/" + s).c_str(), [n, r](benchmark::State& st) {
                    RunDents(st, n, r, [](auto& b, auto& w, auto k, float l) {
                        DentThroughChunks(b, w, k, l);
                    });
                });
            benchmark::RegisterBenchmark(("dent/scan/" + s).c_str(), [n, r](benchmark::State& st) {
                RunDents(st, n, r, [](auto& b, auto& w, auto k, float l) { DentScan(b, w, k, l); });
            });
            benchmark::RegisterBenchmark(
                ("dent/chunks+clock/" + s).c_str(), [n, r, &clock](benchmark::State& st) {
                    RunDents(st, n, r, [&clock](auto& b, auto& w, auto k, float l) {
                        DentThroughChunks(b, w, k, l, &clock);
                    });
                });
            benchmark::RegisterBenchmark(
                ("dent/scan+clock/" + s).c_str(), [n, r, &clock](benchmark::State& st) {
                    RunDents(st, n, r, [&clock](auto& b, auto& w, auto k, float l) {
                        DentScan(b, w, k, l, &clock);
                    });
                });
            benchmark::RegisterBenchmark(("dent/brute/" + s).c_str(), [n, r](benchmark::State& st) {
                RunDents(st, n, r,
                         [](auto& b, auto& w, auto k, float l) { DentBruteForce(b, w, k, l); });
            });
            benchmark::RegisterBenchmark(
                ("dent/kdtree/" + s).c_str(), [n, r](benchmark::State& st) {
                    RunDents(st, n, r,
                             [](auto& b, auto& w, auto k, float l) { DentKdTree(b, w, k, l); });
                });
        }
        const std::string s = size.name;
        benchmark::RegisterBenchmark(("setup/chunks/" + s).c_str(), [n](benchmark::State& st) {
            ChunkSetUp(st, n);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("setup/kdtree-leaf10/" + s).c_str(),
                                     [n](benchmark::State& st) { KdTreeBuild(st, n, 10); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("setup/kdtree-leaf100/" + s).c_str(),
                                     [n](benchmark::State& st) { KdTreeBuild(st, n, 100); })
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto ratio = [&reporter](const std::string& a, const std::string& b) {
        const double x = reporter.Time(a);
        const double y = reporter.Time(b);
        if (x <= 0.0 || y <= 0.0) return;
        std::printf("  %-31s / %-31s = %7.2f\n", a.c_str(), b.c_str(), x / y);
    };
    std::printf("\nRatios (time / time):\n");
    for (const Size& size : kSizes) {
        for (const Radius& radius : kRadii) {
            const std::string s = std::string(size.name) + "/" + radius.name;
            ratio("dent/brute/" + s, "dent/chunks/" + s);
            ratio("dent/kdtree/" + s, "dent/chunks/" + s);
            ratio("dent/scan/" + s, "dent/chunks/" + s);
            ratio("dent/brute/" + s, "dent/chunks+clock/" + s);
            ratio("dent/scan+clock/" + s, "dent/chunks+clock/" + s);
            ratio("dent/chunks+clock/" + s, "dent/chunks/" + s);
        }
        const std::string s = size.name;
        ratio("setup/chunks/" + s, "setup/kdtree-leaf10/" + s);
        ratio("setup/chunks/" + s, "setup/kdtree-leaf100/" + s);
    }
    benchmark::Shutdown();
    return 0;
}
