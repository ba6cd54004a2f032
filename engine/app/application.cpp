#include "engine/app/application.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/app/imgui_session.h"
#include "engine/app/overlay_lines.h"
#include "engine/app/screenshot.h"
#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/render/gl_api.h"
#include "engine/render/multisample_target.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_pointer.h"

namespace engine {

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr const char* kNoDisplay =
    "no display found (set SDL_VIDEODRIVER=offscreen to run without one)";

void PrintError(const std::string& what) { std::fprintf(stderr, "error: %s\n", what.c_str()); }

// A shell's `VAR=` sets the variable to nothing; that names no display and no driver.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
bool VideoDriverNamed() {
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the hint, else the variable
    return driver && *driver;
}

// SDL's video system and Dear ImGui's back-ends are one per process: a second Run inside the
// first would re-initialise them under the running frame (ImGui asserts) and quit SDL under it.
std::atomic<bool> runActive{false};

class RunGuard {
public:
    RunGuard() {
        if (runActive.exchange(true))
            throw std::logic_error(
                "Application::Run called while an application is already running (from one of "
                "its callbacks?); only one can run at a time");
    }
    ~RunGuard() { runActive = false; }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
};

struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
};
struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};

// Keeps the GL driver at most one frame behind. Without a display to wait for (the off-screen
// driver, or no vsync) nothing else stops queued frames and their memory from piling up.
class FrameFences {
public:
    FrameFences() = default;
    ~FrameFences() {
        if (previous_) glDeleteSync(previous_);
    }
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    /// After each swap: waits for the frame before this one, then fences this one.
    void Throttle() {
        if (previous_) {
            constexpr GLuint64 kTimeoutNs = 1'000'000'000;
            glClientWaitSync(previous_, GL_SYNC_FLUSH_COMMANDS_BIT, kTimeoutNs);
            glDeleteSync(previous_);
        }
        previous_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

private:
    GLsync previous_ = nullptr;
};

// Callbacks may register further callbacks; those added during a frame first run in the next
// frame. The deque keeps the running one in place meanwhile, so nothing is copied per frame.
template <class... Args>
void CallAll(const std::deque<std::function<void(Args...)>>& callbacks, Args... args) {
    const std::size_t count = callbacks.size();
    for (std::size_t i = 0; i < count; ++i) callbacks[i](args...);
}

}  // namespace

Application::Application(Scene& scene, AppOptions options, std::string windowTitle)
    : scene_(scene), options_(std::move(options)), windowTitle_(std::move(windowTitle)) {
    if (options_.deterministic) {
        scene_.SetClock(std::make_shared<FrameClock>(kFixedFrameSeconds));
        scene_.SetBackgroundWorkInFrame(true);
    }
    // A button in the joystick's corner is still a button under a finger or the mouse.
    KeepJoystickOffInterface(scene_);
}

Application::~Application() = default;

void Application::AddFrameStartCallback(std::function<void(int)> callback) {
    frameStartCallbacks_.push_back(std::move(callback));
}

void Application::AddRenderCallback(std::function<void()> callback) {
    renderCallbacks_.push_back(std::move(callback));
}

void Application::AddGuiCallback(std::function<void()> callback) {
    guiCallbacks_.push_back(std::move(callback));
}

int Application::Run() {
    const RunGuard runGuard;
    // Checked before SDL looks for one itself, which fills stderr with its probing.
    const bool hasDisplay = EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
    if (!hasDisplay && !VideoDriverNamed()) {
        PrintError(kNoDisplay);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        PrintError(std::string("cannot start the video system: ") + SDL_GetError() +
                   " (no display? set SDL_VIDEODRIVER=offscreen to run without one)");
        return 1;
    }
    const SdlQuit sdlQuit;
    // Controllers are optional: without the subsystem the game simply sees none.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // With no display SDL falls back to its invisible off-screen driver; a window nobody can
    // see or close would run forever, so that driver is only used when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!VideoDriverNamed() && (driver == "offscreen" || driver == "dummy")) {
        PrintError(kNoDisplay);
        return 1;
    }

    RequestGlContext(options_.gles ? GlApi::Es30 : GlApi::Core33);

    const std::unique_ptr<SDL_Window, WindowDeleter> window(
        SDL_CreateWindow(windowTitle_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options_.windowSize ? options_.windowSize->x : kWindowWidth,
                         options_.windowSize ? options_.windowSize->y : kWindowHeight,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        PrintError(std::string("cannot open the window: ") + SDL_GetError());
        return 1;
    }
    const int result = RunOpenWindow(window.get());
    drawableSize_ = {0, 0};
    return result;
}

int Application::RunOpenWindow(SDL_Window* window) {
    const std::unique_ptr<void, ContextDeleter> context(SDL_GL_CreateContext(window));
    if (!context) {
        PrintError(std::string("cannot create an ") +
                   GlApiName(options_.gles ? GlApi::Es30 : GlApi::Core33) +
                   " context: " + SDL_GetError());
        return 1;
    }
    // A fixed-step run is a test or a recording: no reason to wait for the display.
    SDL_GL_SetSwapInterval(options_.frames ? 0 : 1);

    const ImGuiSession imgui(window, context.get());
    if (!imgui.ok()) {
        PrintError("cannot set up Dear ImGui for SDL and OpenGL 3");
        return 1;
    }

    FrameFences frameFences;
    // The world's edges smoothed; the interface is drawn over the resolved picture as it is.
    MultisampleTarget multisample(options_.msaaSamples);
    quitRequested_ = false;
    const std::uint32_t windowId = SDL_GetWindowID(window);
    const double counterFrequency = static_cast<double>(SDL_GetPerformanceFrequency());
    std::uint64_t lastCounter = SDL_GetPerformanceCounter();

    Input& input = Input::Of(scene_);
    OverlayLines& overlay = OverlayLines::Of(scene_);
    overlay.SetVisible(options_.dev);
    for (int frame = 0;; ++frame) {
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        const float pixelScale = windowWidth > 0 && drawableSize_.x > 0
                                     ? static_cast<float>(drawableSize_.x) / windowWidth
                                     : 1.0f;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            // A press that lands on the GUI is the GUI's; releases always reach the game, so
            // nothing stays held.
            const ImGuiIO& io = ImGui::GetIO();
            const bool guiTakes = (event.type == SDL_KEYDOWN && io.WantCaptureKeyboard) ||
                                  (event.type == SDL_MOUSEBUTTONDOWN && io.WantCaptureMouse);
            // A drag of the on-screen joystick is not a click on the world.
            const bool joystickTakes =
                !guiTakes && FeedSdlMoveEvent(MoveInput::Of(scene_), event,
                                              {static_cast<float>(windowWidth),
                                               static_cast<float>(windowHeight)},
                                              pixelScale);
            if (!guiTakes && !joystickTakes)
                FeedSdlEvent(input, event, pixelScale,
                             {static_cast<float>(windowWidth), static_cast<float>(windowHeight)});
            const bool closed =
                event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId &&
                 event.window.event == SDL_WINDOWEVENT_CLOSE);
            const bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
            if (closed || escape) quitRequested_ = true;
        }

        const std::uint64_t counter = SDL_GetPerformanceCounter();
        const double realSeconds = static_cast<double>(counter - lastCounter) / counterFrequency;
        lastCounter = counter;

        // A quit from the player still gets one last drawn frame when a screenshot is wanted,
        // since the frame on screen is gone once the buffers are swapped; it does not tick.
        const bool quitting = quitRequested_;
        if (quitting && options_.screenshotPath.empty()) break;
        const bool lastFrame = quitting || (options_.frames && frame + 1 >= *options_.frames);

        if (!quitting) {
            CallAll(frameStartCallbacks_, frame);
            // After the callbacks, so a play script's F1 toggles it as a player's does.
            if (input.GetKeyDown(Key::F1)) overlay.SetVisible(!overlay.visible());
            // The scene itself caps a stalled frame's physics; it gets the real length.
            scene_.Tick(options_.frames || options_.deterministic
                            ? kFixedFrameSeconds
                            : static_cast<float>(realSeconds));
        }

        // A fast fixed-frame run may leave frames undrawn; the game itself runs the same.
        const bool draw = lastFrame || options_.drawEvery <= 1 || frame % options_.drawEvery == 0;
        if (!draw) continue;

        SDL_GL_GetDrawableSize(window, &drawableSize_.x, &drawableSize_.y);
        const bool multisampled = multisample.Begin(drawableSize_);
        if (const std::string note = multisample.TakeNote(); !note.empty())
            std::printf("note: %s\n", note.c_str());
        glViewport(0, 0, drawableSize_.x, drawableSize_.y);
        glClearColor(0.18f, 0.20f, 0.23f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        CallAll(renderCallbacks_);
        if (multisampled) multisample.Resolve();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawOverlay();
        CallAll(guiCallbacks_);
        DrawJoystick();
        ImGui::Render();
        glViewport(0, 0, drawableSize_.x, drawableSize_.y);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        if (lastFrame && !options_.screenshotPath.empty()) {
            std::string error;
            if (!WriteFramebufferPng(options_.screenshotPath, drawableSize_.x, drawableSize_.y,
                                     error)) {
                PrintError(error);
                return 1;
            }
        }
        SDL_GL_SwapWindow(window);
        frameFences.Throttle();
        if (lastFrame) break;
    }
    return 0;
}

void Application::DrawJoystick() {
    // The on-screen stick: where the drag began, or its resting place in the bottom-left
    // corner, with the knob where the joystick points (a script's joystick shows there too).
    const MoveInput& move = MoveInput::Of(scene_);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float radius = JoystickRadius({screen.x, screen.y});
    const glm::vec2 rest = JoystickRestCenter({screen.x, screen.y});
    const ImVec2 center =
        move.dragging() ? ImVec2(move.dragCenter().x, move.dragCenter().y) : ImVec2(rest.x, rest.y);
    const float r = move.dragging() ? move.dragRadius() : radius;
    const glm::vec2 v = move.joystick();
    const bool active = move.dragging() || v != glm::vec2(0.0f);
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddCircleFilled(center, r, IM_COL32(20, 24, 30, active ? 110 : 50), 48);
    draw->AddCircle(center, r, IM_COL32(255, 255, 255, active ? 180 : 70), 48, 3.0f);
    const ImVec2 knob(center.x + v.x * r, center.y - v.y * r);
    draw->AddCircleFilled(knob, r * 0.42f, IM_COL32(255, 255, 255, active ? 200 : 80), 32);
}

void Application::DrawOverlay() const {
    const OverlayLines* extra = scene_.GetSystem<OverlayLines>();
    if (!extra || !extra->visible()) return;
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
    ImGui::SetNextWindowBgAlpha(0.5f);
    // Auto-resize follows the text a frame late: room for a longer clock keeps the frame on
    // which "9.99" becomes "10.00" from being clipped.
    ImGui::SetNextWindowSizeConstraints(ImVec2(ImGui::GetFontSize() * 11.0f, 0.0f),
                                        ImVec2(FLT_MAX, FLT_MAX));
    if (ImGui::Begin("##frame-overlay", nullptr, kFlags)) {
        const Time& time = scene_.time();
        ImGui::Text("%.0f fps", static_cast<double>(ImGui::GetIO().Framerate));
        ImGui::Text("game clock %.2f s", time.time);
        ImGui::Text("frame %llu", static_cast<unsigned long long>(time.frameCount));
        for (const auto& line : extra->lines()) ImGui::TextUnformatted(line.second.c_str());
    }
    ImGui::End();
}

}  // namespace engine
