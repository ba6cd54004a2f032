#pragma once
// Dear ImGui and its two back-ends (SDL2 and OpenGL 3) on a window's GL context, torn down in
// reverse order of set-up. One per process at a time; main thread, with the context current.

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/render/gl_api.h"

namespace engine {

class ImGuiSession {
public:
    ImGuiSession(SDL_Window* window, SDL_GLContext context) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // window layout is not a setting worth a file
        ImGui::StyleColorsDark();
        sdl_ = ImGui_ImplSDL2_InitForOpenGL(window, context);
        gl_ = sdl_ && ImGui_ImplOpenGL3_Init(ImGuiGlslVersion(CurrentGlApi()));
    }
    ~ImGuiSession() {
        if (gl_) ImGui_ImplOpenGL3_Shutdown();
        if (sdl_) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;

    bool ok() const { return sdl_ && gl_; }

private:
    bool sdl_ = false;
    bool gl_ = false;
};

}  // namespace engine
