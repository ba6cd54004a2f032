/*
 * Chooses the context attributes SDL is asked for and supplies the matching shader version text,
 * so that both follow from one GlApi value. The request is made before a context exists;
 * afterwards CurrentGlApi reads the answer back from the live context, and that value picks the
 * lines put in front of a shader source.
 */
#include "engine/render/gl_api.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

void RequestGlContext(GlApi api) {
    if (api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// epoxy inspects the current context, so desktop GL of any version is reported as Core33.
GlApi CurrentGlApi() { return epoxy_is_desktop_gl() ? GlApi::Core33 : GlApi::Es30; }

const char* GlApiName(GlApi api) {
    return api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

std::string_view GlslPrelude(GlApi api) {
    if (api == GlApi::Es30)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

const char* ImGuiGlslVersion(GlApi api) {
    return api == GlApi::Es30 ? "#version 300 es" : "#version 330";
}

std::string WithGlslPrelude(GlApi api, std::string_view source) {
    // The prelude has to come first: GLSL accepts nothing but comments and white space before
    // #version.
    std::string out(GlslPrelude(api));
    out += source;
    return out;
}

}  // namespace engine
