// The simulation tick (the frame's inputs and scene.Tick, nothing drawn) of the yard with the
// game's bot playing lot 1's deal, and 1, 4 or 8 deal cars in the yard: lot 1's alone, one in
// each of the four lots, or those and a second row of four parked behind the lots. A parked
// car does nothing but stand, so the tick should cost about the same with eight as with one.
// SDL_VIDEODRIVER=offscreen runs it without a display (the bot taps the interface, which needs
// Dear ImGui's layout, and that a GL context).

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/data_root.h"
#include "bench/gl_session.h"
#include "bench/ratio_reporter.h"
#include "bench/yard_run.h"
#include "engine/assets/asset_library.h"
#include "engine/render/gl_api.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_drawer.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/business/car_deal.h"
#include "game/business/parking_lot.h"
#include "game/game_types.h"
#include "game/garage/developer_tools.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kTickSeconds = 1.0f / 60.0f;
constexpr glm::ivec2 kSimScreen{1280, 720};
// The other lots fill once lot 1's car is in the bay (as in the frame bench), so their cars
// are not in the way of the drive there; by the end of the warm-up they have settled.
constexpr std::uint64_t kFillFrame = 380;
constexpr std::uint64_t kSimWarmUpFrames = 560;
constexpr int kSimMeasuredFrames = 300;
// The second row: this far behind the lots, clear of the worker's walks and the props.
constexpr float kSecondRowOffset = -14.0f;

class CarYard {
public:
    explicit CarYard(int cars) : cars_(std::min(cars, 8)) {
        loader_.LoadScene("scenes/yard.json");
        ui_.LoadFont(assets_);
        scene_.FlushDestroyed();
        bot_.emplace(scene_);
        for (engine::GameObject* object : scene_.roots())
            if (auto* found = object->GetComponentInChildren<garage::DeveloperTools>())
                tools_ = found;
        while (frame_ < kSimWarmUpFrames) {
            if (frame_ == kFillFrame) Fill();
            Tick();
            LayOut();
        }
    }

    /// The frame's inputs (the bot's), then one tick.
    void Tick() {
        bot_->Step(frame_);
        scene_.Tick(kTickSeconds);
        ++frame_;
    }

    /// The interface's layout, no pictures: the bot's taps find their buttons.
    void LayOut() {
        ui_.PrepareFrame();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ui_.Draw(scene_, kSimScreen, renderer_);
        if (tools_) tools_->DrawGui();
        ImGui::EndFrame();
    }

private:
    void Fill() {
        // Lot 1 holds the bot's car already; then lots 2 to 4, then the second row.
        struct Place {
            int lot;
            bool secondRow;
        };
        constexpr Place kPlaces[] = {{2, false}, {3, false}, {4, false}, {1, true},
                                     {2, true},  {3, true},  {4, true}};
        for (int i = 0; i + 1 < cars_; ++i) {
            const Place place = kPlaces[i];
            const std::string path = "Parking Lots/Parking Lot " + std::to_string(place.lot);
            engine::GameObject* object = engine::FindObjectByPath(scene_, path);
            auto* parking = object ? object->GetComponent<garage::ParkingLot>() : nullptr;
            if (!parking) throw std::runtime_error("no " + path);
            if (!parking->IsPurchased()) {
                parking->Unlock();
                parking->Purchase();
            }
            parking->EnterNewCar();
            garage::CarDeal* deal = parking->CurrentDeal.get();
            if (!deal) throw std::runtime_error(path + " made no deal");
            if (place.secondRow) {
                engine::Transform& t = deal->transform();
                t.SetLocalPosition(t.localPosition() + glm::vec3(0, 0, kSecondRowOffset));
            }
        }
    }

    int cars_;
    bench::GameWindow window_{kSimScreen, "sim bench"};  // made first, gone last
    engine::Scene scene_;
    engine::AssetLibrary assets_{bench::DataRoot()};
    engine::SceneLoader loader_{scene_, bench::DataRoot(), &assets_};
    engine::UiDrawer ui_;
    engine::Renderer renderer_;
    engine::Ref<garage::DeveloperTools> tools_;
    std::optional<garage::AutoplayBot> bot_;
    std::uint64_t frame_ = 0;
};

void BM_SimTick(benchmark::State& state) {
    bench::Guarded(state, [&] {
        CarYard yard(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            const auto start = Clock::now();
            yard.Tick();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            yard.LayOut();  // not the simulation's
        }
    });
}

BENCHMARK(BM_SimTick)
    ->ArgName("cars")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(kSimMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    if (const int failed = bench::RunYardBenchmarks(argc, argv, reporter)) return failed;
    const auto time = [&](int cars) {
        return reporter.ManualTime("BM_SimTick/cars:" + std::to_string(cars), kSimMeasuredFrames);
    };
    const double one = time(1), eight = time(8);
    if (one > 0 && eight > 0) std::printf("\nsim 8 cars / 1 car = %.2f\n", eight / one);
    return 0;
}
