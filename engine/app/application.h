#pragma once
// The game window and its main loop: an SDL2 window with an OpenGL 3.3 core context and Dear
// ImGui, ticking a scene once per frame and drawing it through registered callbacks.

#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "engine/app/app_options.h"

struct SDL_Window;

namespace engine {

class Scene;

class Application {
public:
    /// `scene` is borrowed and must outlive the application. Nothing is opened before Run().
    /// With options.deterministic, the scene gets a FrameClock (kFixedFrameSeconds a frame) and
    /// is told to finish background work within its frame, here, before any frame runs.
    Application(Scene& scene, AppOptions options, std::string windowTitle = "Garage");
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Called at the start of every frame with its number (0 first), after the window's events
    /// are fed to the scene's input and before the scene ticks: the place for scripted input.
    /// Main thread; may add further callbacks.
    void AddFrameStartCallback(std::function<void(int frame)> callback);

    /// Draws the world. Called every frame, in the order added, after the screen is cleared and
    /// before the GUI, with the GL context current. The framebuffer bound then is the frame's
    /// multisampled one (AppOptions::msaaSamples), resolved after the last callback: one that
    /// binds another framebuffer binds the one it found again. Main thread; may add further
    /// callbacks.
    void AddRenderCallback(std::function<void()> callback);

    /// Draws user interface. Called every frame, in the order added, inside the Dear ImGui
    /// frame (between ImGui::NewFrame and ImGui::Render). Main thread; may add further callbacks.
    void AddGuiCallback(std::function<void()> callback);

    /// Opens the window and runs frames until the player quits (Escape or closing the window)
    /// or the options' frame count has run, writes the screenshot if asked, and closes the
    /// window again. Each frame: events, frame-start callbacks, scene.Tick(frame seconds), clear,
    /// render callbacks, resolve of the samples, GUI (overlay with frames per second, the game
    /// clock and the scene's OverlayLines, then GUI callbacks), swap; with AppOptions::drawEvery
    /// above 1, the steps from the clear on only on every that many frames and the last. Returns
    /// the process exit code: 0, or 1 when there is no display (SDL's invisible off-screen driver
    /// is used only when SDL_VIDEODRIVER names it; an empty variable, like an empty DISPLAY, counts
    /// as unset), or when the window, the GL context or the screenshot failed (the file could not
    /// be opened or written in full), with the reason printed as one line on stderr. Main thread
    /// only. Only one application runs at a time: Run throws std::logic_error, before touching
    /// anything, when called while a Run is under way (from a callback, on this application or
    /// another); the running one is not disturbed.
    int Run();

    /// Ends the loop after the current frame (for example from a GUI button).
    void RequestQuit() { quitRequested_ = true; }

    /// Size of the window's drawable area in pixels; 0 x 0 outside Run().
    glm::ivec2 DrawableSize() const { return drawableSize_; }

    /// Game time per frame while AppOptions::frames or deterministic is set, s.
    static constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

private:
    int RunOpenWindow(SDL_Window* window);
    void DrawOverlay() const;
    void DrawJoystick();

    Scene& scene_;
    AppOptions options_;
    std::string windowTitle_;
    std::deque<std::function<void(int)>> frameStartCallbacks_;
    std::deque<std::function<void()>> renderCallbacks_;  // a deque: see CallAll
    std::deque<std::function<void()>> guiCallbacks_;
    glm::ivec2 drawableSize_{0, 0};
    bool quitRequested_ = false;
};

}  // namespace engine
