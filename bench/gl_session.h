#pragma once
// What a bench needs to run the game's frame as the game does: a hidden window with the game's
// GL context, current while it lives, and Dear ImGui on it with the game's two back-ends (the
// bot taps the interface, whose layout needs them). SDL_VIDEODRIVER=offscreen runs it without a
// display.

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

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

struct ImGuiSession {
    bool ok = false;
    explicit ImGuiSession(const GlWindow& gl) {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        sdl_ = ImGui_ImplSDL2_InitForOpenGL(gl.window, gl.context);
        gl_ = sdl_ && ImGui_ImplOpenGL3_Init(engine::ImGuiGlslVersion(engine::CurrentGlApi()));
        ok = sdl_ && gl_;
    }
    ~ImGuiSession() {
        if (gl_) ImGui_ImplOpenGL3_Shutdown();
        if (sdl_) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;

private:
    bool sdl_ = false;
    bool gl_ = false;
};

}  // namespace bench
