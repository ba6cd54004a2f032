#pragma once
// What a bench needs to run the game's frame as the game does: a hidden window with the game's
// GL context, current while it lives, and Dear ImGui on it with the game's two back-ends (the
// bot taps the interface, whose layout needs them). SDL_VIDEODRIVER=offscreen runs it without a
// display.

#include <SDL.h>

#include <glm/vec2.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/app/imgui_session.h"
#include "engine/render/gl_api.h"

namespace bench {

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlWindow(glm::ivec2 size, const char* title) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        engine::RequestGlContext(engine::GlApi::Core33);
        window =
            SDL_CreateWindow(title, 0, 0, size.x, size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        if (context) SDL_GL_SetSwapInterval(0);  // as a fixed-frame run: no waiting for vsync
    }
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
};

// The window and Dear ImGui on it; throws, saying why, when either cannot be had.
struct GameWindow {
    GlWindow gl;
    std::optional<engine::ImGuiSession> imgui;
    GameWindow(glm::ivec2 size, const char* title) : gl(size, title) {
        if (!gl.context)
            throw std::runtime_error(std::string("no OpenGL window: ") + SDL_GetError() +
                                     " (no display? set SDL_VIDEODRIVER=offscreen)");
        imgui.emplace(gl.window, gl.context);
        if (!imgui->ok()) throw std::runtime_error("cannot set up Dear ImGui for SDL and OpenGL");
    }
};

}  // namespace bench
