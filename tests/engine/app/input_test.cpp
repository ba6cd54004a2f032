/*
 * Drives the engine's input state frame by frame and checks what a component sees of it.
 * SpaceWatcher sits in the fixture's scene and appends one record per Update, so index f of its
 * list is the f-th frame stepped. The first tests press, release and scroll on the scene's own
 * Input between calls to StepFrames. The SDL tests need no scene: they feed hand-built events to a
 * free-standing Input and read the state back at once.
 */
#include "engine/app/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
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
        // Relies on Update having pushed this frame's record already; with an empty vector back()
        // would be undefined.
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
    // The press comes before frame 0 and the release after three frames, so the up edge belongs to
    // frame 3 and frame 4 is quiet.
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
    // Both edges survive until the frame reads them, but the held state is the latest one, already
    // released.
    EXPECT_FALSE(watcher.frames[0].held);

    input.Press(Key::Space);
    StepFrames(1);
    // The key is still down from the press above, so this call must not raise a second down edge
    // in frames[2].
    input.Press(Key::Space);  // the keyboard repeating a held key
    StepFrames(1);
    EXPECT_TRUE(watcher.frames[1].down);
    EXPECT_FALSE(watcher.frames[2].down);
}

TEST_F(InputTest, TheWheelCountsPerFrame) {
    // Deltas within a frame add up, 1 + 2 = 3, and stepping a frame resets the sum.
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
    // No key-up or button-up event was fed; losing the focus alone has to release both.
    FeedSdlEvent(input, e);
    EXPECT_FALSE(input.GetKey(Key::R));
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Right));
}

TEST(SdlInputTest, ScancodesMapToTheirKeys) {
    // The last case pins that the keypad's 7 does not count as Num7.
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
