#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// Records what a component sees of the space bar in each hook of each frame.
struct SpaceWatcher : Component {
    struct Seen {
        bool down = false, held = false, up = false, lateDown = false;
    };
    std::vector<Seen> frames;
    void Update() override {
        Input& in = Input::Of(scene());
        frames.push_back(
            {in.GetKeyDown(Key::Space), in.GetKey(Key::Space), in.GetKeyUp(Key::Space)});
    }
    void LateUpdate() override {
        frames.back().lateDown = Input::Of(scene()).GetKeyDown(Key::Space);
    }
};

class InputTest : public testing::SceneFixture {
protected:
    Input& input = Input::Of(scene);
    SpaceWatcher& watcher = scene.CreateObject("watcher").AddComponent<SpaceWatcher>();
};

TEST_F(InputTest, APressIsDownForExactlyOneFrameThenHeldUntilReleased) {
    input.Press(Key::Space);
    StepFrames(3);
    input.Release(Key::Space);
    StepFrames(2);

    ASSERT_EQ(watcher.frames.size(), 5u);
    const bool expected[5][3] = {// down, held, up
                                 {true, true, false},
                                 {false, true, false},
                                 {false, true, false},
                                 {false, false, true},
                                 {false, false, false}};
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(watcher.frames[f].down, expected[f][0]) << "frame " << f;
        EXPECT_EQ(watcher.frames[f].held, expected[f][1]) << "frame " << f;
        EXPECT_EQ(watcher.frames[f].up, expected[f][2]) << "frame " << f;
    }
    // LateUpdate of the same frame still sees the edge; the scene clears it after.
    EXPECT_TRUE(watcher.frames[0].lateDown);
}

TEST_F(InputTest, ATapBetweenTwoFramesIsStillSeenOnceAndRepeatsAreNotPresses) {
    input.Press(Key::Space);
    input.Release(Key::Space);
    StepFrames(1);
    EXPECT_TRUE(watcher.frames[0].down);
    EXPECT_TRUE(watcher.frames[0].up);
    EXPECT_FALSE(watcher.frames[0].held);

    input.Press(Key::Space);
    StepFrames(1);
    input.Press(Key::Space);  // the keyboard repeating a held key
    StepFrames(1);
    EXPECT_TRUE(watcher.frames[1].down);
    EXPECT_FALSE(watcher.frames[2].down);
}

TEST_F(InputTest, TheWheelCountsPerFrame) {
    input.Scroll({0, 1});
    input.Scroll({0, 2});
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, 3));
    StepFrames(1);
    EXPECT_EQ(input.mouseScrollDelta(), glm::vec2(0, 0));
}

// SDL events built by hand: the translation needs no window.
TEST(SdlInputTest, KeyAndMouseEventsReachTheInput) {
    Input input;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_R;
    FeedSdlEvent(input, e);
    EXPECT_TRUE(input.GetKeyDown(Key::R));

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 10;
    e.button.y = 20;
    FeedSdlEvent(input, e, 2.0f);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Right));
    EXPECT_EQ(input.mousePosition(), glm::vec2(20, 40));  // window points to drawable pixels

    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    FeedSdlEvent(input, e);
    EXPECT_FALSE(input.GetKey(Key::R));
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Right));
}

SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 5) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event MouseButtonEvent(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Fingers come as fractions of the window; the input holds drawable pixels. The first finger
// also plays the left button, which is not a pointer of its own then.
TEST(SdlInputTest, FingersAreTouchesInPixelsAndTheFirstPlaysTheLeftButton) {
    Scene scene;
    Input& input = Input::Of(scene);
    const glm::vec2 window{800, 400};
    FeedSdlEvent(input, FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.25f), 2.0f, window);
    FeedSdlEvent(input, FingerEvent(SDL_FINGERDOWN, 2, 0.1f, 0.9f), 2.0f, window);
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].position, glm::vec2(800, 200));
    EXPECT_EQ(input.touches()[1].id, (PointerId{5, 2}));
    EXPECT_TRUE(input.touches()[1].began);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(input.mouseFromTouch());
    EXPECT_EQ(input.mousePosition(), glm::vec2(800, 200));
    EXPECT_FALSE(input.FindPointer(kMousePointer)) << "the finger is the pointer, not the mouse";
    int pointers = 0;
    input.ForEachPointer([&](const Pointer&) { ++pointers; });
    EXPECT_EQ(pointers, 2);
    scene.Tick(1.0f / 60.0f);

    // The second finger lifting lets go of nothing the mouse holds; the first one does.
    FeedSdlEvent(input, FingerEvent(SDL_FINGERMOTION, 1, 0.25f, 0.25f), 2.0f, window);
    FeedSdlEvent(input, FingerEvent(SDL_FINGERUP, 2, 0.1f, 0.9f), 2.0f, window);
    EXPECT_TRUE(input.GetMouseButton(MouseButton::Left));
    EXPECT_EQ(input.mousePosition(), glm::vec2(400, 200));
    ASSERT_EQ(input.touches().size(), 2u) << "a lifted finger is listed for its last frame";
    EXPECT_TRUE(input.touches()[1].ended);
    EXPECT_FALSE(input.touches()[0].began);
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(input.touches().size(), 1u);
    FeedSdlEvent(input, FingerEvent(SDL_FINGERUP, 1, 0.3f, 0.25f), 2.0f, window);
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
    scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(input.touches().empty());

    // A real press takes the button back.
    FeedSdlEvent(input, MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, 10, 10), 1.0f, window);
    EXPECT_FALSE(input.mouseFromTouch());
    EXPECT_TRUE(input.FindPointer(kMousePointer));

    // Focus lost: every finger is forgotten without a lift.
    FeedSdlEvent(input, FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f), 1.0f, window);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    FeedSdlEvent(input, focus);
    EXPECT_TRUE(input.touches().empty());
    EXPECT_FALSE(input.FindPointer({5, 3}));
}

// SDL copies each touch as mouse events and (when asked) the mouse as touches: only the
// original of each is fed, so one tap is one press. Fingers need the window's size.
TEST(SdlInputTest, SdlsCopiesAndFingersWithoutAWindowSizeAreNotFed) {
    const glm::vec2 window{800, 400};
    struct Case {
        const char* what;
        SDL_Event event;
        glm::vec2 windowSize;
    };
    const Case cases[] = {
        {"a touch's mouse press", MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 5, 5),
         window},
        {"a mouse's touch", FingerEvent(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), window},
        {"a finger with no window size", FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f), {0, 0}},
    };
    for (const Case& c : cases) {
        Input input;
        FeedSdlEvent(input, c.event, 1.0f, c.windowSize);
        EXPECT_FALSE(input.GetMouseButton(MouseButton::Left)) << c.what;
        EXPECT_TRUE(input.touches().empty()) << c.what;
    }
    // A touch's mouse motion does not move the mouse either.
    Input input;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    motion.motion.x = 300;
    FeedSdlEvent(input, motion, 1.0f, window);
    EXPECT_EQ(input.mousePosition(), glm::vec2(0, 0));
}

TEST(SdlInputTest, ScancodesMapToTheirKeys) {
    const struct {
        SDL_Scancode code;
        Key key;
    } cases[] = {{SDL_SCANCODE_A, Key::A},         {SDL_SCANCODE_Z, Key::Z},
                 {SDL_SCANCODE_1, Key::Num1},      {SDL_SCANCODE_9, Key::Num9},
                 {SDL_SCANCODE_0, Key::Num0},      {SDL_SCANCODE_F12, Key::F12},
                 {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_LEFT, Key::Left},
                 {SDL_SCANCODE_KP_7, Key::Unknown}};
    for (const auto& c : cases) EXPECT_EQ(KeyFromScancode(c.code), c.key) << c.code;
}

}  // namespace
}  // namespace engine
