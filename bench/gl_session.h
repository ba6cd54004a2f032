#pragma once
// What a bench needs to run the game's frame as the game does: a hidden window with the game's
// GL context, current while it lives (engine::ImGuiSession puts the game's Dear ImGui on it: the
// bot taps the interface, whose layout needs it). SDL_VIDEODRIVER=offscreen runs it without a
// display.

#include <SDL.h>

#include <glm/vec2.hpp>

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

}  // namespace bench
