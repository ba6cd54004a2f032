#pragma once
// A small off-screen GL window for render tests, 3.3 core unless a test asks for ES 3.0 (SDL's
// off-screen driver on Mesa's software GL: no display needed). The context is current for the
// whole test body; pixels are read back from the frame being drawn.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "engine/render/color_space.h"
#include "engine/render/gl_api.h"

namespace engine::testing {

class GlWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;
    static constexpr glm::ivec2 kViewport{kWidth, kHeight};

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        RequestGlContext(Api());
        window_ = SDL_CreateWindow("render test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        SDL_GL_MakeCurrent(window_, context_);
    }

    /// The API the window's context speaks: 3.3 core, or ES 3.0 when GARAGE_TEST_GL is "es"
    /// (so CTest runs the whole render suite once on each).
    virtual GlApi Api() const {
        const char* gl = std::getenv("GARAGE_TEST_GL");
        return gl && std::string_view(gl) == "es" ? GlApi::Es30 : GlApi::Core33;
    }

    void TearDown() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    /// The colour at pixel (x, y), counted from the top-left corner, 0..255 per channel.
    static glm::ivec3 Pixel(int x, int y) {
        std::array<unsigned char, 4> p{};
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }
    static glm::ivec3 Pixel(const glm::vec2& at) {
        return Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    static glm::ivec3 Centre() { return Pixel(kWidth / 2, kHeight / 2); }
    /// A 0..1 colour as the framebuffer stores it.
    static glm::ivec3 Bytes(const glm::vec3& c) {
        return glm::ivec3(glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f));
    }
    /// What the lit shader writes (sRGB) for a surface of `color` (sRGB) under `light` (the
    /// linear sum of the light reaching it).
    static glm::vec3 ShownColor(const glm::vec3& color, float light) {
        return LinearToSrgb(SrgbToLinear(glm::clamp(color, 0.0f, 1.0f)) * light);
    }
    static glm::ivec3 Shown(const glm::vec3& color, float light) {
        return Bytes(ShownColor(color, light));
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

/// Every channel within `tolerance` of the expected value.
inline ::testing::AssertionResult Near(const glm::ivec3& actual, const glm::ivec3& expected,
                                       int tolerance = 3) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
                   << expected.r << ", " << expected.g << ", " << expected.b << ") within "
                   << tolerance;
    return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
