#pragma once
// Which OpenGL the game draws with: 3.3 core on desktops, ES 3.0 on phones (and on a desktop
// with --gles, so the phone's path is drawn in CI too). One set of shader sources serves both;
// only the lines put in front of each source differ.

#include <string>
#include <string_view>

namespace engine {

enum class GlApi { Core33, Es30 };

/// Asks SDL for a context of `api` (with double buffering, 24-bit depth and 8-bit stencil).
/// Call before SDL_CreateWindow and SDL_GL_CreateContext.
void RequestGlContext(GlApi api);

/// The API of the current context. Needs a current context.
GlApi CurrentGlApi();

/// Human-readable name, e.g. "OpenGL ES 3.0", for messages.
const char* GlApiName(GlApi api);

/// What goes in front of a shader source written without a version line: the version, and for
/// ES the default precisions (fragment shaders have none for floats, and shadow samplers none
/// in any stage).
std::string_view GlslPrelude(GlApi api);

/// The version line Dear ImGui's GL back-end wants for `api`.
const char* ImGuiGlslVersion(GlApi api);

/// `source` with the prelude of `api` in front.
std::string WithGlslPrelude(GlApi api, std::string_view source);

}  // namespace engine
