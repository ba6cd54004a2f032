// One frame of the busy yard against the 16.7 ms a frame has at 60 frames per second: the
// simulation alone (the frame's inputs and scene.Tick), and the simulation with everything the
// game draws per frame (the world, the particles, the interface and Dear ImGui) into a
// 1280 x 720 window, finished with glFinish so the software renderer's work is counted. Beside
// it the same frames drawn with the sun's shadows off, and drawn into 320 x 180: on a software
// renderer the shadow pass and the fill bound the drawn frame (docs/performance.md). The world is
// drawn with the game's 4 samples a pixel, resolved before the interface. The closing block
// gives the renderer's draw calls per frame, its shadow texels per screen pixel, the shadowed
// frame's time over the unshadowed one's and the multisampled frame's over the one without.
//
// Busy: the game's bot playing, all four lots bought with a car in each, lot 1's car in the
// bay with the bot's worker hammering its dents, his red spray on at it, and balls thrown
// at its body every half second. Every run starts a fresh yard and measures the same frames,
// so repetitions compare like with like. SDL_VIDEODRIVER=offscreen runs it without a display.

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
#include "engine/app/play_script.h"
#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/fx/particle_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl_api.h"
#include "engine/render/multisample_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_drawer.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/game_types.h"
#include "game/garage/developer_tools.h"
#include "game/garage/garage_manager.h"
#include "game/garage/paint_pump.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 16.7;
constexpr glm::ivec2 kScreen{1280, 720};
// By frame 560 the bot has driven lot 1's car into the bay and hammers its dents, which lasts
// past the measured frames.
constexpr std::uint64_t kWarmUpFrames = 560;
// The last warm-up frames must have thrown balls and sprayed (the set-up ends at frame 490).
constexpr std::uint64_t kCheckedWarmUpFrames = 60;
constexpr int kMeasuredFrames = 300;
// The last warm-up frames are drawn too, so the measured ones find every mesh and texture on
// the GPU and the shaders built.
constexpr std::uint64_t kDrawnWarmUpFrames = 30;

const char* const kWorkerSpray = "Worker/Worker Model/Spray Nozzle";
const char* const kBayCarBody = "Garage/Garage Bay 1/Car Anchor/Car/Body";

engine::Json Step(std::uint64_t frame, engine::Json fields) {
    fields["frame"] = frame;
    return fields;
}

engine::Json Call(std::uint64_t frame, const std::string& object, const std::string& component,
                  const std::string& operation, engine::Json arguments = engine::Json::array()) {
    return Step(frame, {{"call", object},
                        {"component", component},
                        {"operation", operation},
                        {"arguments", std::move(arguments)}});
}

engine::Json Set(std::uint64_t frame, const std::string& object, const std::string& component,
                 const std::string& field, engine::Json value) {
    return Step(
        frame,
        {{"set", object}, {"component", component}, {"field", field}, {"value", std::move(value)}});
}

// What the bot needs and what makes the rest of the yard busy; the bot plays the rest.
engine::PlayScript BusyScript(bool shadows) {
    engine::Json steps = engine::Json::array();
    // Lot 1's first deal then asks for Repair, Paint and Wheels (as in the whole-deal play).
    steps.push_back(Set(0, "Demo Controls", "DeveloperTools", "seed", 17u));
    // Lots 2 to 4 bought and filled once lot 1's car is in the bay, so their cars and owners
    // are not in the way of the drive there.
    constexpr std::uint64_t kLotsFrame = 380;
    for (int lot = 2; lot <= 4; ++lot) {
        const std::string path = "Parking Lots/Parking Lot " + std::to_string(lot);
        steps.push_back(Call(kLotsFrame, path, "ParkingLot", "Unlock"));
        steps.push_back(Call(kLotsFrame, path, "ParkingLot", "Purchase"));
        steps.push_back(Call(kLotsFrame, path, "ParkingLot", "EnterNewCar"));
    }
    // Balls at the bay's car from the camera behind the worker, as the developer tools throw.
    constexpr std::uint64_t kBallsFrame = 480;
    steps.push_back(Set(kBallsFrame, "Demo Controls", "DeveloperTools", "body", kBayCarBody));
    steps.push_back(Set(kBallsFrame, "Demo Controls", "DeveloperTools", "deformer", kBayCarBody));
    steps.push_back(Set(kBallsFrame, "Demo Controls", "DeveloperTools", "autoThrowInterval", 0.5));
    steps.push_back(Call(kBallsFrame, "Demo Controls", "DeveloperTools", "SetDeveloperTools",
                         engine::Json::array({true})));
    // The red spray on at the car while he hammers (after the hammer's pick-up, which empties
    // his hands).
    constexpr std::uint64_t kSprayFrame = 490;
    steps.push_back(Call(kSprayFrame, kWorkerSpray, "SprayPaintColors", "SetPaintColor",
                         engine::Json::array({"Red"})));
    steps.push_back(Call(kSprayFrame, kWorkerSpray, "SprayPaintColors", "StartPaint"));
    if (!shadows) steps.push_back(Set(0, "Sun", "DirectionalLight", "shadows", false));
    return engine::PlayScript::FromJson({{"steps", steps}}, "the busy yard's set-up");
}

// The yard as the game loads, plays and draws it (game/main.cpp and engine/app/application.cpp).
class BusyYard {
public:
    /// `drawn`: the measured frames will be drawn, so the last warm-up frames are drawn too.
    explicit BusyYard(bool drawn, bool shadows = true, glm::ivec2 size = kScreen)
        : window_(size, "frame bench"), size_(size), script_(BusyScript(shadows)) {
        loader_.LoadScene("scenes/yard.json");
        ui_.LoadFont(assets_);
        scene_.FlushDestroyed();
        bot_.emplace(scene_);
        for (engine::GameObject* object : scene_.roots())
            if (auto* found = object->GetComponentInChildren<garage::DeveloperTools>())
                tools_ = found;
        int balls = 0, hits = 0;
        while (frame_ < kWarmUpFrames) {
            if (frame_ == kWarmUpFrames - kCheckedWarmUpFrames) {
                balls = ballsThrown();
                hits = sprayHits();
            }
            Simulate();
            if (drawn && frame_ + kDrawnWarmUpFrames >= kWarmUpFrames)
                Draw();
            else
                LayOutInterface();
        }
        CheckBusy(balls, hits);
    }
    ~BusyYard() {
        particles_.reset();
        renderer_.ReleaseGpuResources();
    }

    /// The frame's inputs (the set-up's, then the bot's, as the game orders them), then one tick.
    void Simulate() {
        if (!script_.Apply(scene_, frame_)) throw std::runtime_error(script_.error());
        bot_->Step(frame_);
        scene_.Tick(kFrameSeconds);
        ++frame_;
    }

    /// What the game draws after the tick, up to a finished picture.
    void Draw() {
        ui_.PrepareFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event)) ImGui_ImplSDL2_ProcessEvent(&event);
        const bool multisampled = multisample_ && multisample_->Begin(size_);
        glViewport(0, 0, size_.x, size_.y);
        glClearColor(0.18f, 0.20f, 0.23f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (tools_) tools_->DrawDebug(renderer_.debugDraw());
        if (!renderer_.Render(scene_, size_) && !renderer_.error().empty())
            throw std::runtime_error(renderer_.error());
        if (engine::Camera* camera = engine::Camera::FindMain(scene_))
            if (!particles_->Draw(scene_, *camera, size_))
                throw std::runtime_error(particles_->error());
        if (multisampled) multisample_->Resolve();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawInterface();
        ImGui::Render();
        glViewport(0, 0, size_.x, size_.y);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window_.gl.window);
        glFinish();
    }

    /// The interface's layout alone, no pictures: buttons learn where they are on screen, so a
    /// tap of the bot finds them in a frame that is not drawn.
    void LayOutInterface() {
        ui_.PrepareFrame();
        ImGui_ImplOpenGL3_NewFrame();  // the font atlas, once
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawInterface();
        ImGui::EndFrame();
    }

    /// Turns the sun's shadows on or off for the next Draw; the simulation never looks at them.
    void SetShadows(bool on) {
        engine::GameObject* sun = engine::FindObjectByPath(scene_, "Sun");
        auto* light = sun ? sun->GetComponent<engine::DirectionalLight>() : nullptr;
        if (!light) throw std::runtime_error("the yard has no Sun with a DirectionalLight");
        light->shadows = on;
    }

    /// Draws the next frames with the game's samples a pixel or with one.
    void SetMultisampling(bool on) { multisample_ = on ? &samples_ : nullptr; }
    /// Samples a pixel of the last multisampled frame; 0 if none was.
    int samples() const { return samples_.samples(); }

    engine::Scene& scene() { return scene_; }
    const engine::Renderer& renderer() const { return renderer_; }
    /// What the bot is doing.
    const std::string& botDoing() const { return bot_->Doing(); }
    int ballsThrown() const { return tools_ ? tools_->ballsThrown() : 0; }
    /// Hits the worker's red spray has asked for.
    int sprayHits() {
        engine::GameObject* spray =
            engine::FindObjectByPath(scene_, std::string(kWorkerSpray) + "/Red Spray");
        const auto* pump = spray ? spray->GetComponent<garage::PaintPump>() : nullptr;
        return pump ? pump->Hits() : 0;
    }

private:
    void DrawInterface() {
        ui_.Draw(scene_, size_, renderer_);
        if (tools_) tools_->DrawGui();
    }

    // A set-up that went wrong would measure a quiet yard.
    void CheckBusy(int balls, int hits) {
        const garage::GarageManager* manager = garage::GarageManager::Instance();
        if (!manager || manager->numOfParkingLots() != garage::GarageManager::kLots)
            throw std::runtime_error("the four lots are not all bought");
        if (!engine::FindObjectByPath(scene_, kBayCarBody))
            throw std::runtime_error("no car in the bay");
        if (sprayHits() == hits) throw std::runtime_error("the worker's spray is off");
        if (ballsThrown() == balls) throw std::runtime_error("no balls are thrown");
    }

    bench::GameWindow window_;  // made first, gone last
    glm::ivec2 size_;
    engine::Scene scene_;
    engine::AssetLibrary assets_{bench::DataRoot()};
    engine::SceneLoader loader_{scene_, bench::DataRoot(), &assets_};
    engine::UiDrawer ui_;
    engine::PlayScript script_;
    engine::Renderer renderer_;
    std::optional<engine::ParticleRenderer> particles_{std::in_place};
    engine::MultisampleTarget samples_;
    engine::MultisampleTarget* multisample_ = &samples_;
    engine::Ref<garage::DeveloperTools> tools_;
    std::optional<garage::AutoplayBot> bot_;
    std::uint64_t frame_ = 0;
};

// What the measured frames held: their share of the budget, the balls and spray hits among
// them, and what the bot was doing at their start and end.
struct Measured {
    int balls = 0;
    int hits = 0;
    std::string doing;
    explicit Measured(BusyYard& yard)
        : balls(yard.ballsThrown()), hits(yard.sprayHits()), doing(yard.botDoing()) {}
};

void ReportFrame(benchmark::State& state, BusyYard& yard, double seconds, const Measured& start) {
    state.counters["frame_share"] =
        benchmark::Counter(seconds * 1000.0 / kFrameBudgetMs, benchmark::Counter::kAvgIterations);
    state.counters["balls"] = yard.ballsThrown() - start.balls;
    state.counters["spray_hits"] = yard.sprayHits() - start.hits;
    const std::string& doing = yard.botDoing();
    state.SetLabel("bot: " + start.doing + (doing == start.doing ? "" : " .. " + doing));
}

// What the renderer did in the measured frames of the 1280 x 720 run with shadows.
struct DrawnFigures {
    double drawCalls = 0.0;  // per frame
    int shadowMapSize = 0;
};
DrawnFigures screenFigures;

void BM_YardFrame_Simulation(benchmark::State& state) {
    bench::Guarded(state, [&] {
        BusyYard yard(false);
        const Measured start(yard);
        double total = 0.0;
        for (auto _ : state) {
            const auto start = Clock::now();
            yard.Simulate();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            total += seconds;
            yard.LayOutInterface();  // not the simulation's; keeps the bot's taps working
        }
        ReportFrame(state, yard, total, start);
    });
}

void YardFrameDrawn(benchmark::State& state, bool shadows, glm::ivec2 size = kScreen) {
    bench::Guarded(state, [&] {
        BusyYard yard(true, shadows, size);
        const Measured start(yard);
        double total = 0.0;
        double drawCalls = 0.0, shadowDrawCalls = 0.0, cachedShadowDrawCalls = 0.0;
        for (auto _ : state) {
            const auto start = Clock::now();
            yard.Simulate();
            yard.Draw();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            total += seconds;
            drawCalls += yard.renderer().stats().drawCalls;
            shadowDrawCalls += yard.renderer().stats().shadowDrawCalls;
            cachedShadowDrawCalls += yard.renderer().stats().cachedShadowDrawCalls;
        }
        ReportFrame(state, yard, total, start);
        // Averages, so the frames that draw the cached shadows again count too.
        const double frames = static_cast<double>(state.iterations());
        state.counters["draw_calls"] = drawCalls / frames;
        state.counters["shadow_draw_calls"] = shadowDrawCalls / frames;
        state.counters["cached_shadow_draw_calls"] = cachedShadowDrawCalls / frames;
        state.counters["shadow_map"] = yard.renderer().stats().shadowMapSize;
        if (shadows && size == kScreen)
            screenFigures = {drawCalls / frames, yard.renderer().stats().shadowMapSize};
    });
}

void BM_YardFrame_SimulationAndRender_1280x720(benchmark::State& state) {
    YardFrameDrawn(state, true);
}

void BM_YardFrame_SimulationAndRender_1280x720_NoShadows(benchmark::State& state) {
    YardFrameDrawn(state, false);
}

// A sixteenth of the pixels: what stays is the work that does not grow with the window.
void BM_YardFrame_SimulationAndRender_320x180(benchmark::State& state) {
    YardFrameDrawn(state, true, {320, 180});
}

// The same frames drawn twice each, one way and the other (`set(true)` and `set(false)`),
// timing the two apart: the machine's load drifts over a run, and taking turns frame by frame
// gives both the same share of it. Each side is timed as a frame: the tick plus its own
// drawing. Returns the seconds of each side over the run; the iteration time is the `true` side.
struct InTurn {
    double on = 0.0, off = 0.0;
};
template <class Set>
InTurn DrawnInTurn(benchmark::State& state, BusyYard& yard, Set set) {
    InTurn total;
    bool onFirst = true;
    const auto timedDraw = [&](bool on) {
        set(on);
        const auto t0 = Clock::now();
        yard.Draw();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        yard.Simulate();
        const double tick = std::chrono::duration<double>(Clock::now() - t0).count();
        // The first drawing after a tick sends the changed meshes and paint up: each side goes
        // first every other frame.
        double on = 0.0, off = 0.0;
        if (onFirst) {
            on = timedDraw(true);
            off = timedDraw(false);
        } else {
            off = timedDraw(false);
            on = timedDraw(true);
        }
        onFirst = !onFirst;
        state.SetIterationTime(tick + on);
        total.on += tick + on;
        total.off += tick + off;
    }
    set(true);
    return total;
}

// With the shadows and without.
double shadowedMs = 0.0, unshadowedMs = 0.0;
void BM_YardFrame_ShadowsInTurn_1280x720(benchmark::State& state) {
    bench::Guarded(state, [&] {
        BusyYard yard(true);
        const Measured start(yard);
        const InTurn t = DrawnInTurn(state, yard, [&](bool on) { yard.SetShadows(on); });
        ReportFrame(state, yard, t.on, start);
        const double frames = static_cast<double>(state.iterations());
        state.counters["unshadowed_share"] =
            benchmark::Counter(t.off * 1000.0 / kFrameBudgetMs, benchmark::Counter::kAvgIterations);
        shadowedMs = t.on * 1000.0 / frames;
        unshadowedMs = t.off * 1000.0 / frames;
    });
}

// With the game's samples a pixel and with one: what the smooth edges cost.
double multisampledMs = 0.0, singleSampledMs = 0.0;
int multisampledSamples = 0;
void BM_YardFrame_MsaaInTurn_1280x720(benchmark::State& state) {
    bench::Guarded(state, [&] {
        BusyYard yard(true);
        const Measured start(yard);
        const InTurn t = DrawnInTurn(state, yard, [&](bool on) { yard.SetMultisampling(on); });
        ReportFrame(state, yard, t.on, start);
        const double frames = static_cast<double>(state.iterations());
        state.counters["single_sample_share"] =
            benchmark::Counter(t.off * 1000.0 / kFrameBudgetMs, benchmark::Counter::kAvgIterations);
        state.counters["samples"] = yard.samples();
        multisampledMs = t.on * 1000.0 / frames;
        singleSampledMs = t.off * 1000.0 / frames;
        multisampledSamples = yard.samples();
    });
}

BENCHMARK(BM_YardFrame_Simulation)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardFrame_SimulationAndRender_1280x720)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardFrame_SimulationAndRender_1280x720_NoShadows)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardFrame_SimulationAndRender_320x180)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardFrame_ShadowsInTurn_1280x720)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardFrame_MsaaInTurn_1280x720)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    if (const int failed = bench::RunYardBenchmarks(argc, argv, reporter)) return failed;
    const auto time = [&](const char* name) { return reporter.ManualTime(name, kMeasuredFrames); };
    const double simulation = time("BM_YardFrame_Simulation");
    const double drawn = time("BM_YardFrame_SimulationAndRender_1280x720");
    const double noShadows = time("BM_YardFrame_SimulationAndRender_1280x720_NoShadows");
    const double small = time("BM_YardFrame_SimulationAndRender_320x180");
    const auto share = [](const char* what, double ms, const char* note) {
        if (ms > 0)
            std::printf("  %-34s %7.2f ms %6.1f %%%s\n", what, ms, 100.0 * ms / kFrameBudgetMs,
                        note);
    };
    std::printf("\nShare of a %.1f ms frame:\n", kFrameBudgetMs);
    share("simulation", simulation, " (goal: under 5 %)");
    share("simulation + render 1280x720", drawn, "");
    share("the same without shadows", noShadows, "");
    share("simulation + render 320x180", small, "");
    std::printf("Ratios (time / time):\n");
    if (simulation > 0 && drawn > 0)
        std::printf("  render 1280x720 / simulation = %6.1f\n", drawn / simulation);
    if (noShadows > 0 && drawn > 0)
        std::printf("  render 1280x720 / without shadows = %6.2f (the shadows' share: %.0f %%)\n",
                    drawn / noShadows, 100.0 * (drawn - noShadows) / drawn);
    if (small > 0 && drawn > 0)
        std::printf("  render 1280x720 / render 320x180 = %6.2f\n", drawn / small);
    std::printf("The renderer at 1280x720 (goals: at most 120, 1.5 and 1.10):\n");
    if (drawn > 0) {
        std::printf("  draw calls per frame = %.0f\n", screenFigures.drawCalls);
        const double texels =
            static_cast<double>(screenFigures.shadowMapSize) * screenFigures.shadowMapSize;
        std::printf("  shadow texels per pixel = %.2f\n", texels / (kScreen.x * kScreen.y));
    }
    if (shadowedMs > 0 && unshadowedMs > 0)
        std::printf("  shadowed / unshadowed = %.2f (frames in turn: %.2f ms / %.2f ms)\n",
                    shadowedMs / unshadowedMs, shadowedMs, unshadowedMs);
    if (multisampledMs > 0 && singleSampledMs > 0)
        std::printf("  msaa %dx / no msaa = %.2f (frames in turn: %.2f ms / %.2f ms)\n",
                    multisampledSamples, multisampledMs / singleSampledMs, multisampledMs,
                    singleSampledMs);
    return 0;
}
