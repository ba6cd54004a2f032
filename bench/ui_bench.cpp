// The yard's whole interface (labels, the button, the world-space car label, the garage door's
// indicator) laid out and turned into Dear ImGui draw lists per frame, against an empty ImGui
// frame of the same size. ImGui builds its draw data on the CPU, which is what the interface
// adds to a frame; the GPU's part is the same few triangles either way. A hidden window's GL
// context is made only so the sprites (the door indicator's icon) can be handed to the GPU once
// (SDL_VIDEODRIVER=offscreen runs it without a display).

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/data_root.h"
#include "bench/ratio_reporter.h"
#include "engine/assets/asset_library.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_drawer.h"
#include "game/game_types.h"

namespace {

constexpr glm::ivec2 kScreen{1280, 720};

// A hidden window with an OpenGL 3.3 core context, current while it lives.
struct GlContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlContext() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("ui bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~GlContext() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

struct Yard {
    GlContext gl;  // made first, gone last
    engine::Scene scene;
    engine::AssetLibrary assets{bench::DataRoot()};
    engine::SceneLoader loader{scene, bench::DataRoot(), &assets};
    engine::UiDrawer drawer;
    engine::Renderer renderer;  // hands out sprites only

    Yard() {
        loader.LoadScene("scenes/yard.json");
        scene.Tick(1.0f / 60.0f);
        drawer.LoadFont(assets);
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        drawer.PrepareFrame();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~Yard() {
        renderer.ReleaseGpuResources();
        ImGui::DestroyContext();
    }

    void Frame(bool withInterface) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kScreen.x, kScreen.y);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        if (withInterface) drawer.Draw(scene, kScreen, renderer);
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
};

template <bool WithInterface>
void Frame(benchmark::State& state) {
    Yard yard;
    for (auto _ : state) yard.Frame(WithInterface);
    if (WithInterface) {
        yard.Frame(true);
        state.counters["elements"] = yard.drawer.elementsDrawn();
        state.counters["vertices"] = ImGui::GetDrawData()->TotalVtxCount;
    }
}

BENCHMARK(Frame<false>)->Name("empty_imgui_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame<true>)->Name("yard_interface")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    garage::RegisterGameTypes();
    try {
        Yard check;  // a yard or font that does not load would time nothing
        if (!check.gl.context) {
            std::fprintf(stderr,
                         "no OpenGL context for the sprites: %s (no display? set "
                         "SDL_VIDEODRIVER=offscreen)\n",
                         SDL_GetError());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the yard's interface does not load: %s\n", e.what());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double empty = reporter.Time("empty_imgui_frame");
    const double yard = reporter.Time("yard_interface");
    std::printf("\nRatios (time / time):\n");
    if (empty > 0 && yard > 0)
        std::printf("  yard_interface / empty_imgui_frame = %6.2f\n", yard / empty);
    return 0;
}
