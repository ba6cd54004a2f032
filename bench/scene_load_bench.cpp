// Loading the yard: scenes/yard.json with everything it names (templates, data assets, models,
// textures, built-in meshes) into a fresh Scene through a fresh SceneLoader and AssetLibrary,
// as the game does at start-up, against nlohmann/json parsing the same bytes alone:
//
//   parse   nlohmann::json::parse of the file's bytes (already in memory): the reference
//   parse_ordered  the same into engine::Json (nlohmann::ordered_json, which keeps the file's
//           order of keys), the tree the loader reads
//   check   SceneLoader::Check: the file read, parsed and every object, field, reference and
//           named file checked and built, but nothing put live
//   load    SceneLoader::LoadScene: all of that, and the objects go live (Awake: colliders
//           bake their shapes, and so on)
//
// The scene, loader and library are made and torn down outside the timing: each iteration
// starts with empty caches, so every model and texture is read again. Ratios against the parse
// are printed after the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/data_root.h"
#include "bench/ratio_reporter.h"
#include "engine/assets/asset_library.h"
#include "engine/reflect/json_codec.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "game/game_types.h"

namespace {

constexpr const char* kYard = "scenes/yard.json";

// The source tree (which holds scenes/ and assets/), found from this file's own path.
std::string YardBytes() {
    std::ifstream in(bench::DataRoot() / kYard, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class JsonType>
void Parse(benchmark::State& state) {
    const std::string bytes = YardBytes();
    for (auto _ : state) {
        JsonType doc = JsonType::parse(bytes);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// One fresh scene with its loader and assets per iteration, made and dropped untimed.
template <bool GoLive>
void Load(benchmark::State& state) {
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<engine::Scene>();
        auto assets = std::make_unique<engine::AssetLibrary>(bench::DataRoot());
        auto loader =
            std::make_unique<engine::SceneLoader>(*scene, bench::DataRoot(), assets.get());
        state.ResumeTiming();

        if constexpr (GoLive) {
            objects = loader->LoadScene(kYard).size();
        } else {
            loader->Check(kYard);
        }

        state.PauseTiming();
        loader.reset();
        scene.reset();
        assets.reset();
        state.ResumeTiming();
    }
    if constexpr (GoLive) state.counters["root_objects"] = static_cast<double>(objects);
}

BENCHMARK(Parse<nlohmann::json>)->Name("parse")->Unit(benchmark::kMicrosecond);
BENCHMARK(Parse<engine::Json>)->Name("parse_ordered")->Unit(benchmark::kMicrosecond);
BENCHMARK(Load<false>)->Name("check")->Unit(benchmark::kMicrosecond);
BENCHMARK(Load<true>)->Name("load")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    garage::RegisterGameTypes();
    // A broken yard would time the first fault, not a load.
    {
        engine::Scene scene;
        engine::AssetLibrary assets(bench::DataRoot());
        engine::SceneLoader loader(scene, bench::DataRoot(), &assets);
        try {
            loader.LoadScene(kYard);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s does not load: %s\n", kYard, e.what());
            return 1;
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double parse = reporter.Time("parse");
    std::printf("\nRatios (time / time):\n");
    for (const char* name : {"parse_ordered", "check", "load"})
        if (const double t = reporter.Time(name); parse > 0 && t > 0)
            std::printf("  %-13s / parse = %8.1f\n", name, t / parse);
    return 0;
}
