// The frame in which a deal's car arrives at a parking lot against a plain frame of the same
// yard, simulation only (what the main thread does: the lot's EnterNewCar, then scene.Tick).
// A car arriving copies the deal's template (body mesh, collider, deformer, paint, wheels), so
// its frame costs more; a hitch is what a player feels, so the goal is at most 3 plain frames.
//
// Each arrival is at a freshly bought lot of a yard that has run a second first; a yard gives
// three (lots 2 to 4), then a new one is loaded, untimed. Plain frames are timed in a yard
// with the same three lots bought and empty.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/data_root.h"
#include "bench/ratio_reporter.h"
#include "bench/yard_run.h"
#include "engine/assets/asset_library.h"
#include "engine/deform/chunk_list_cache.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/mesh_bake_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/business/parking_lot.h"
#include "game/game_types.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;
// Frames between two arrivals, so one arrival's follow-up work is not in the next one's frame.
constexpr int kSettleFrames = 30;
// The frames after an arrival whose worst is reported too: work spread over the frames after
// it must not simply move the hitch there.
constexpr int kFollowFrames = 8;
static_assert(kFollowFrames <= kSettleFrames);
constexpr int kArrivals = 12;
constexpr int kPlainFrames = 120;
constexpr int kFirstLot = 2;
constexpr int kLastLot = 4;

class Yard {
public:
    Yard() {
        loader_.LoadScene("scenes/yard.json");
        scene_.FlushDestroyed();
        for (int lot = kFirstLot; lot <= kLastLot; ++lot) {
            garage::ParkingLot& parking = Lot(lot);
            parking.Unlock();
            parking.Purchase();
        }
        Frames(kWarmUpFrames);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene_.Tick(kFrameSeconds);
    }

    /// Lot `lot`'s deal car arrives; returns the seconds of that frame.
    double ArrivalFrame(int lot) {
        garage::ParkingLot& parking = Lot(lot);
        const auto start = Clock::now();
        parking.EnterNewCar();
        scene_.Tick(kFrameSeconds);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!parking.CurrentDeal) throw std::runtime_error("no deal car arrived");
        return seconds;
    }

    /// The worst of the next `count` frames, seconds.
    double WorstFrame(int count) {
        double worst = 0.0;
        for (int i = 0; i < count; ++i) worst = std::max(worst, PlainFrame());
        return worst;
    }

    double PlainFrame() {
        const auto start = Clock::now();
        scene_.Tick(kFrameSeconds);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    garage::ParkingLot& Lot(int lot) {
        const std::string path = "Parking Lots/Parking Lot " + std::to_string(lot);
        engine::GameObject* object = engine::FindObjectByPath(scene_, path);
        auto* parking = object ? object->GetComponent<garage::ParkingLot>() : nullptr;
        if (!parking) throw std::runtime_error("no parking lot at " + path);
        return *parking;
    }

    engine::Scene scene_;
    engine::AssetLibrary assets_{bench::DataRoot()};
    engine::SceneLoader loader_{scene_, bench::DataRoot(), &assets_};
};

// Per arrival, the worst of the kFollowFrames frames after it, summed.
double followSeconds = 0.0;
int followArrivals = 0;

void BM_ArrivalFrame(benchmark::State& state) {
    bench::Guarded(state, [&] {
        std::unique_ptr<Yard> yard;
        int lot = kLastLot + 1;
        std::uint64_t bakes = 0, lists = 0, hulls = 0;
        for (auto _ : state) {
            if (lot > kLastLot) {
                yard.reset();  // the old yard goes before the new one loads
                yard = std::make_unique<Yard>();
                lot = kFirstLot;
            }
            const std::uint64_t before = engine::MeshBakeCache::Shared().bakesStarted();
            const std::uint64_t listsBefore = MeshDeformer::ChunkListCache::Shared().stored();
            const std::uint64_t hullsBefore = engine::detail::HullFeaturesMade();
            state.SetIterationTime(yard->ArrivalFrame(lot++));
            bakes += engine::MeshBakeCache::Shared().bakesStarted() - before;
            lists += MeshDeformer::ChunkListCache::Shared().stored() - listsBefore;
            hulls += engine::detail::HullFeaturesMade() - hullsBefore;
            followSeconds += yard->WorstFrame(kFollowFrames);
            ++followArrivals;
            yard->Frames(kSettleFrames - kFollowFrames);
        }
        // Mesh collider bakes the arrivals started (the yard baked the body mesh at load: none).
        state.counters["bakes"] = static_cast<double>(bakes);
        // Body chunk lists and hull face data the arrivals worked out (the yard made them at
        // load: none).
        state.counters["lists"] = static_cast<double>(lists);
        state.counters["hulls"] = static_cast<double>(hulls);
    });
}

void BM_PlainFrame(benchmark::State& state) {
    bench::Guarded(state, [&] {
        Yard yard;
        for (auto _ : state) state.SetIterationTime(yard.PlainFrame());
    });
}

BENCHMARK(BM_PlainFrame)->Iterations(kPlainFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrivalFrame)->Iterations(kArrivals)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    if (const int failed = bench::RunYardBenchmarks(argc, argv, reporter)) return failed;
    const auto time = [&](const char* name, int iterations) {
        return reporter.ManualTime(name, iterations);
    };
    // In the benchmarks' unit, ms.
    const double plain = time("BM_PlainFrame", kPlainFrames);
    const double arrival = time("BM_ArrivalFrame", kArrivals);
    std::printf("\nA deal car's arrival (goal: at most 3 plain frames):\n");
    if (plain > 0 && arrival > 0)
        std::printf("  arrival frame / plain frame = %.2f\n", arrival / plain);
    if (plain > 0 && followArrivals > 0)
        std::printf("  worst of the %d frames after it / plain frame = %.2f\n", kFollowFrames,
                    followSeconds * 1e3 / followArrivals / plain);
    return 0;
}
