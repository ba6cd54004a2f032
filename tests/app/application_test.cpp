#include "engine/app/application.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/scene.h"

namespace engine {
namespace {

// Opens real windows through SDL's off-screen driver (Mesa's software GL), so no display is
// needed; ctest sets the driver, this covers running the binary by hand.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", /*overwrite=*/0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir_ = std::filesystem::temp_directory_path() /
               ("garage_app_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

struct Image {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels{nullptr, &stbi_image_free};

    std::array<int, 3> At(int x, int y) const {  // y counts from the top, as in the file
        const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

Image LoadPng(const std::filesystem::path& path) {
    Image image;
    int channels = 0;
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &channels, 3));
    return image;
}

TEST_F(ApplicationTest, FixedFrameRunTicksDrawsAndWritesTheLastFrameUpright) {
    Scene scene;
    AppOptions options;
    options.frames = 60;
    options.screenshotPath = (dir_ / "frame.png").string();
    Application app(scene, options);

    int renders = 0;
    int guis = 0;
    int lateRenders = 0;
    app.AddRenderCallback([&] {
        ++renders;
        // A red square in GL's bottom-left corner must land at the bottom-left of the PNG.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 16, 16);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        if (renders == 10) app.AddRenderCallback([&] { ++lateRenders; });
    });
    app.AddGuiCallback([&] {
        ++guis;
        // ImGui asserts (aborts) when this runs outside NewFrame/Render.
        ImGui::Begin("test panel");
        ImGui::Text("hello");
        ImGui::End();
    });

    ASSERT_EQ(app.Run(), 0);

    EXPECT_EQ(renders, 60);
    EXPECT_EQ(guis, 60);
    EXPECT_EQ(lateRenders, 50) << "a callback added during frame 10 runs from frame 11 on";
    EXPECT_EQ(scene.time().frameCount, 60u);
    // 60 frames of exactly 1/60 s: one second of game time, to within one physics step.
    EXPECT_NEAR(scene.time().time, 1.0, scene.time().fixedDeltaTime + 1e-6);
    EXPECT_EQ(app.DrawableSize(), glm::ivec2(0, 0)) << "no window after Run";

    const Image image = LoadPng(options.screenshotPath);
    ASSERT_NE(image.pixels, nullptr) << "no PNG at " << options.screenshotPath;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    const std::array<int, 3> red = {255, 0, 0};
    EXPECT_EQ(image.At(2, image.height - 3), red) << "bottom-left square";
    EXPECT_NE(image.At(2, 2), red) << "top-left must not be red: rows were not flipped";
    // The overlay in the top-left corner draws over the cleared background.
    const std::array<int, 3> background = image.At(image.width / 2, image.height / 2);
    bool overlayDrawn = false;
    for (int y = 10; y < 40 && !overlayDrawn; ++y) {
        for (int x = 10; x < 100 && !overlayDrawn; ++x) {
            overlayDrawn = image.At(x, y) != background && image.At(x, y) != red;
        }
    }
    EXPECT_TRUE(overlayDrawn);
}

// A quit request ends the loop after that frame; with a screenshot wanted, one more frame is
// drawn for it, without ticking.
TEST_F(ApplicationTest, QuitRequestEndsTheLoopAfterThatFrameOrAfterTheScreenshotFrame) {
    for (const bool screenshot : {false, true}) {
        SCOPED_TRACE(screenshot ? "with a screenshot" : "without a screenshot");
        Scene scene;
        AppOptions options;
        const std::filesystem::path png = dir_ / "quit.png";
        if (screenshot) options.screenshotPath = png.string();
        Application app(scene, options);
        int frames = 0;
        app.AddGuiCallback([&] {
            if (++frames == 3) app.RequestQuit();
        });

        ASSERT_EQ(app.Run(), 0);

        EXPECT_EQ(frames, screenshot ? 4 : 3);
        EXPECT_EQ(scene.time().frameCount, 3u);
        EXPECT_EQ(LoadPng(png).pixels != nullptr, screenshot);
    }
}

// The player quits with Escape or by closing the window; the event is seen at the start of the
// next frame, which then does not run.
TEST_F(ApplicationTest, EscapeOrWindowCloseEndsTheLoop) {
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The window's own close button; its id is only known once the window is open.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    for (const SDL_Event& quitEvent : {escape, quit, close}) {
        SCOPED_TRACE(quitEvent.type);
        Scene scene;
        AppOptions options;
        options.frames = 10;  // ends the run should the event be missed
        Application app(scene, options);
        int frames = 0;
        app.AddGuiCallback([&] {
            if (++frames == 3) {
                SDL_Event event = quitEvent;
                if (event.type == SDL_WINDOWEVENT)
                    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
                SDL_PushEvent(&event);
            }
        });

        ASSERT_EQ(app.Run(), 0);

        EXPECT_EQ(frames, 3);
    }
}

TEST_F(ApplicationTest, UnwritableScreenshotFailsTheRun) {
    Scene scene;
    AppOptions options;
    options.frames = 1;
    options.screenshotPath = (dir_ / "missing-folder" / "frame.png").string();
    Application app(scene, options);

    testing::internal::CaptureStderr();
    EXPECT_EQ(app.Run(), 1);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find(options.screenshotPath), std::string::npos) << error;
}

// Without a usable display the run fails at once, in one line, before any frame. With neither
// a display nor SDL_VIDEODRIVER, SDL would silently pick its invisible off-screen driver.
TEST_F(ApplicationTest, NoDisplayFailsWithOneLineAndNoFrames) {
    const std::string saved = std::getenv("SDL_VIDEODRIVER");
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (const char* driver : {"no-such-driver", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(driver ? driver : "(unset)");
        if (!driver && hasDisplay) continue;  // a real display would open a real window
        if (driver) {
            setenv("SDL_VIDEODRIVER", driver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        Scene scene;
        Application app(scene, AppOptions{});
        int frames = 0;
        app.AddRenderCallback([&] { ++frames; });

        testing::internal::CaptureStderr();
        const int code = app.Run();
        const std::string error = testing::internal::GetCapturedStderr();
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);

        EXPECT_NE(code, 0);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(scene.time().frameCount, 0u);
        ASSERT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "exactly one line: " << error;
    }
}

}  // namespace
}  // namespace engine
