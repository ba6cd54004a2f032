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
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/shader_program.h"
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
    options.dev = true;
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

// The developer overlay is off for a player, on with --dev, and F1 flips it either way.
TEST_F(ApplicationTest, DeveloperOverlayFollowsDevOptionAndF1) {
    struct Case {
        bool dev;
        bool pressF1;
        bool shown;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true},
                         Case{false, true, true}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "dev " << c.dev << ", F1 " << c.pressF1);
        Scene scene;
        AppOptions options;
        options.frames = 4;
        options.screenshotPath = (dir_ / "overlay.png").string();
        options.dev = c.dev;
        Application app(scene, options);
        app.AddFrameStartCallback([&](int frame) {
            if (c.pressF1 && frame == 1) Input::Of(scene).Press(Key::F1);
            if (c.pressF1 && frame == 2) Input::Of(scene).Release(Key::F1);
        });
        ASSERT_EQ(app.Run(), 0);
        const Image image = LoadPng(options.screenshotPath);
        ASSERT_NE(image.pixels, nullptr);
        const std::array<int, 3> background = image.At(image.width / 2, image.height / 2);
        bool drawn = false;
        for (int y = 10; y < 40 && !drawn; ++y)
            for (int x = 10; x < 100 && !drawn; ++x) drawn = image.At(x, y) != background;
        EXPECT_EQ(drawn, c.shown);
    }
}

// The world's edges reach the screenshot smoothed on both APIs, and --msaa 0 leaves them hard:
// the samples are resolved before the interface and the read. The slanted white triangle sits
// in the top-right quarter, away from the joystick's round (smooth) edges.
TEST_F(ApplicationTest, ScreenshotHoldsTheResolvedEdgesOnBothApis) {
    constexpr const char* kVertex = R"(
const vec2 corners[3] = vec2[3](vec2(0.1, 0.1), vec2(0.9, 0.3), vec2(0.4, 0.9));
void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }
)";
    constexpr const char* kFragment = "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    for (const bool gles : {false, true})
        for (const int samples : {0, 4}) {
            SCOPED_TRACE(testing::Message()
                         << (gles ? "ES 3.0" : "3.3 core") << ", --msaa " << samples);
            Scene scene;
            AppOptions options;
            options.frames = 2;
            options.windowSize = glm::ivec2(320, 240);
            options.gles = gles;
            options.msaaSamples = samples;
            options.screenshotPath = (dir_ / "edges.png").string();
            Application app(scene, options);
            ShaderProgram program;
            GLuint vertexArray = 0;
            std::string error;
            app.AddRenderCallback([&] {
                if (!program) program = ShaderProgram::Build(kVertex, kFragment, error);
                if (!vertexArray) glGenVertexArrays(1, &vertexArray);
                program.Use();
                glBindVertexArray(vertexArray);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                glBindVertexArray(0);
            });
            ASSERT_EQ(app.Run(), 0);
            program.Abandon();  // went with the context
            ASSERT_EQ(error, "");
            const Image image = LoadPng(options.screenshotPath);
            ASSERT_NE(image.pixels, nullptr);
            const std::array<int, 3> background = image.At(image.width - 1, 0);
            const std::array<int, 3> white = {255, 255, 255};
            int between = 0;
            for (int y = 0; y < image.height / 2; ++y)
                for (int x = image.width / 2; x < image.width; ++x)
                    between += image.At(x, y) != background && image.At(x, y) != white;
            EXPECT_EQ(image.At(image.width * 5 / 8, image.height / 4), white) << "the triangle";
            if (samples == 0)
                EXPECT_EQ(between, 0);
            else
                EXPECT_GT(between, 100) << "its three sides cross some 300 pixels";
        }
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

// A screenshot that cannot be written in full fails the run, naming the file and the reason:
// the PNG writer alone reports success for a device that takes no data.
TEST_F(ApplicationTest, UnwritableScreenshotFailsTheRunWithItsReason) {
    struct Case {
        std::string path;
        const char* reason;  // nullptr: whatever the system says (it differs for non-root)
    };
    std::vector<Case> cases = {
        {(dir_ / "missing-folder" / "frame.png").string(), "No such file or directory"},
        {dir_.string(), "Is a directory"},
    };
    if (std::filesystem::exists("/dev/full")) cases.push_back({"/dev/full", "No space left"});
    if (std::filesystem::exists("/proc/version")) cases.push_back({"/proc/version", nullptr});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Scene scene;
        AppOptions options;
        options.frames = 1;
        options.screenshotPath = c.path;
        Application app(scene, options);

        testing::internal::CaptureStderr();
        EXPECT_EQ(app.Run(), 1);
        const std::string error = testing::internal::GetCapturedStderr();
        const std::string named = "'" + c.path + "': ";
        const std::size_t at = error.find(named);
        ASSERT_NE(at, std::string::npos) << error;
        const std::string reason = error.substr(at + named.size());
        EXPECT_GT(reason.size(), 1u) << "a reason after the path: " << error;
        if (c.reason) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << error;
        }
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "exactly one line: " << error;
    }
}

// SDL and Dear ImGui exist once per process: a Run from inside a running one, on the same
// application or another, is refused before it touches them, and the running one carries on.
TEST_F(ApplicationTest, RunInsideARunningApplicationIsRefused) {
    AppOptions options;
    options.frames = 3;
    Scene scene;
    Application app(scene, options);
    Scene otherScene;
    Application other(otherScene, options);

    std::vector<std::string> refusals;
    const auto runNested = [&](Application& nested) {
        try {
            nested.Run();
            refusals.push_back("(ran)");
        } catch (const std::logic_error& e) {
            refusals.push_back(e.what());
        }
    };
    int frames = 0;
    app.AddRenderCallback([&] {
        if (frames == 0) {
            runNested(app);
            runNested(other);
        }
    });
    app.AddGuiCallback([&] {
        if (++frames == 2) runNested(app);
        ImGui::Begin("after the refusal");  // the outer GUI frame is still usable
        ImGui::End();
    });

    ASSERT_EQ(app.Run(), 0);

    EXPECT_EQ(frames, 3);
    EXPECT_EQ(scene.time().frameCount, 3u);
    EXPECT_EQ(otherScene.time().frameCount, 0u);
    ASSERT_EQ(refusals.size(), 3u);
    for (const std::string& refusal : refusals)
        EXPECT_NE(refusal.find("already running"), std::string::npos) << refusal;
    EXPECT_EQ(other.Run(), 0) << "once the first run is over, another may start";
    EXPECT_EQ(otherScene.time().frameCount, 3u);
}

// Left uncaught, the refusal ends the outer run as an exception; everything it opened is
// closed again, so a later run starts cleanly.
TEST_F(ApplicationTest, UncaughtRefusalEndsTheOuterRunCleanly) {
    Scene scene;
    AppOptions options;
    options.frames = 2;
    Application app(scene, options);
    bool nest = true;
    app.AddGuiCallback([&] {
        if (nest) app.Run();
    });

    EXPECT_THROW(app.Run(), std::logic_error);
    nest = false;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(scene.time().frameCount, 3u) << "one frame of the first run, two of the second";
}

// Sets (or, for nullptr, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// Without a usable display the run fails at once, in one line, before any frame. With neither
// a display nor SDL_VIDEODRIVER, SDL would silently pick its invisible off-screen driver; an
// empty variable (`SDL_VIDEODRIVER= garage`, `DISPLAY=`) is no more a display than none.
TEST_F(ApplicationTest, NoDisplayFailsWithOneLineAndNoFrames) {
    const bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    struct Case {
        const char* driver;  // nullptr: unset
        bool emptyDisplay;   // DISPLAY and WAYLAND_DISPLAY set to nothing
    };
    for (const Case c : {Case{"no-such-driver", false}, Case{nullptr, false}, Case{"", false},
                         Case{nullptr, true}, Case{"", true}}) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(unset)") +
                     (c.emptyDisplay ? ", empty display" : ""));
        if (!c.emptyDisplay && (!c.driver || !*c.driver) && hasDisplay)
            continue;  // a real display would open a real window
        const ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        const ScopedEnv display("DISPLAY", c.emptyDisplay ? "" : std::getenv("DISPLAY"));
        const ScopedEnv wayland("WAYLAND_DISPLAY",
                                c.emptyDisplay ? "" : std::getenv("WAYLAND_DISPLAY"));
        Scene scene;
        AppOptions options;
        options.frames = 2;  // should a window open after all, the run still ends
        Application app(scene, options);
        int frames = 0;
        app.AddRenderCallback([&] { ++frames; });

        testing::internal::CaptureStderr();
        const int code = app.Run();
        const std::string error = testing::internal::GetCapturedStderr();

        EXPECT_NE(code, 0);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(scene.time().frameCount, 0u);
        ASSERT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "exactly one line: " << error;
        EXPECT_NE(error.find("display"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
