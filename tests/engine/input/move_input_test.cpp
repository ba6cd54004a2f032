// The on-screen joystick under several fingers, fed synthetic SDL events routed as the window
// routes them: the joystick first, then the input, so no device is needed.

#include "engine/input/move_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_screen.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

constexpr glm::vec2 kWindow{1000, 600};  // the joystick's corner: x < 500, y > 300

SDL_Event Finger(Uint32 type, SDL_FingerID finger, glm::vec2 pixels, glm::vec2 window = kWindow) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = pixels.x / window.x;
    e.tfinger.y = pixels.y / window.y;
    return e;
}

SDL_Event Mouse(Uint32 type, glm::vec2 pixels, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = static_cast<Sint32>(pixels.x);
        e.motion.y = static_cast<Sint32>(pixels.y);
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(pixels.x);
        e.button.y = static_cast<Sint32>(pixels.y);
    }
    return e;
}

class JoystickTouchTest : public testing::SceneFixture {
protected:
    // Returns whether the joystick took it.
    bool Feed(const SDL_Event& e) {
        const bool taken = FeedSdlMoveEvent(move, e, kWindow);
        if (!taken) FeedSdlEvent(input, e, 1.0f, kWindow);
        return taken;
    }
    MoveInput& move = MoveInput::Of(scene);
    Input& input = Input::Of(scene);
};

TEST_F(JoystickTouchTest, TheFingerThatBeganTheDragOwnsItAndOthersPassThrough) {
    const glm::vec2 centre{200, 450};
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 1, centre)));
    EXPECT_FALSE(Feed(Finger(SDL_FINGERDOWN, 2, {250, 500}))) << "one drag at a time";
    EXPECT_TRUE(Feed(Finger(SDL_FINGERMOTION, 1, centre + glm::vec2(0, -move.dragRadius()))));
    EXPECT_FALSE(Feed(Finger(SDL_FINGERMOTION, 2, {900, 100})));
    EXPECT_NEAR(move.joystick().y, 1.0f, 1e-4f) << "forward, up the screen";
    EXPECT_NEAR(move.joystick().x, 0.0f, 1e-4f) << "the other finger moved nothing";
    EXPECT_FALSE(Feed(Finger(SDL_FINGERUP, 2, {900, 100})));
    EXPECT_TRUE(move.dragging()) << "another finger lifting does not end it";
    EXPECT_FALSE(Feed(Mouse(SDL_MOUSEBUTTONUP, {10, 10})));
    EXPECT_TRUE(move.dragging()) << "nor does the mouse";
    EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 1, centre)));
    EXPECT_FALSE(move.dragging());
    EXPECT_EQ(move.joystick(), glm::vec2(0.0f));
    // Only the finger outside the joystick reached the input.
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].id, (PointerId{1, 2}));

    // A mouse drag is the mouse's: a finger lifting does not end it, SDL's touch copies of
    // the mouse do not touch it.
    EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, centre)));
    EXPECT_FALSE(Feed(Finger(SDL_FINGERUP, 1, centre)));
    SDL_Event copy = Finger(SDL_FINGERUP, 0, centre);
    copy.tfinger.touchId = SDL_MOUSE_TOUCHID;
    EXPECT_FALSE(Feed(copy));
    EXPECT_TRUE(move.dragging());
    Feed(Mouse(SDL_MOUSEMOTION, centre + glm::vec2(move.dragRadius(), 0)));
    EXPECT_NEAR(move.joystick().x, 1.0f, 1e-4f);
    Feed(Mouse(SDL_MOUSEBUTTONUP, centre));
    EXPECT_FALSE(move.dragging());
}

// One thumb on the joystick, the other taps a button: the button clicks once, and neither the
// joystick finger nor SDL's mouse copy of it is a click on the world.
TEST_F(JoystickTouchTest, AThumbOnTheJoystickAndATapOnAButtonEachDoTheirOwnThing) {
    UiScreen::Of(scene).size = kWindow;
    UiScreen::Of(scene).referenceSize = kWindow;
    UiButton& button = scene.CreateObject("Throw").AddComponent<UiButton>();
    button.anchor = UiAnchor::BottomRight;
    button.size = {200, 100};  // (800, 500) to (1000, 600)
    const glm::vec2 stick{200, 450}, over{900, 550};

    // SDL sends its mouse copy of the first finger before the finger itself.
    Feed(Mouse(SDL_MOUSEMOTION, stick, SDL_TOUCH_MOUSEID));
    Feed(Mouse(SDL_MOUSEBUTTONDOWN, stick, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 1, stick)));
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Left)) << "the joystick thumb is no click";
    StepFrames(1);
    Feed(Finger(SDL_FINGERMOTION, 1, stick + glm::vec2(0, -40)));
    Feed(Finger(SDL_FINGERDOWN, 2, over));
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left)) << "the tap is heard as a click";
    EXPECT_TRUE(IsPointerOverUi(scene)) << "... on the interface, not the world";
    StepFrames(1);
    EXPECT_TRUE(button.pressed());
    Feed(Finger(SDL_FINGERUP, 2, over));
    StepFrames(1);
    EXPECT_EQ(button.clickCount(), 1);
    EXPECT_GT(move.joystick().y, 0.0f);
    EXPECT_TRUE(move.dragging());
}

// A button in the joystick's corner, as a phone's portrait layout puts Accept and the first
// colour there, with the window routing a press on it to the interface.
class JoystickCornerButtonTest : public JoystickTouchTest {
protected:
    void SetUp() override {
        UiScreen::Of(scene).size = kWindow;
        UiScreen::Of(scene).referenceSize = kWindow;
        KeepJoystickOffInterface(scene);
        button = &scene.CreateObject("Accept").AddComponent<UiButton>();
        button->anchor = UiAnchor::BottomLeft;
        button->offset = {50, -50};
        button->size = {200, 100};  // (50, 450) to (250, 550)
    }
    // Returns whether the joystick took it; `scale` drawable pixels per window pixel.
    bool FeedScaled(const SDL_Event& e, float scale) {
        const glm::vec2 window = kWindow / scale;
        const bool taken = FeedSdlMoveEvent(move, e, window, scale);
        if (!taken) FeedSdlEvent(input, e, scale, window);
        return taken;
    }
    UiButton* button = nullptr;
    static constexpr glm::vec2 kOnButton{150, 500};
    static constexpr glm::vec2 kBareCorner{400, 350};
};

TEST_F(JoystickCornerButtonTest, APressInTheCornerIsTheButtonsOnItAndTheJoysticksOffIt) {
    struct Case {
        const char* what;
        bool finger;   // else the mouse
        glm::vec2 at;  // drawable pixels
        float scale;   // drawable pixels per window pixel (2: a high-density screen)
        bool drives;
    };
    const Case cases[] = {
        {"a finger on the button", true, kOnButton, 1.0f, false},
        {"a finger on bare ground in the corner", true, kBareCorner, 1.0f, true},
        {"the mouse on the button", false, kOnButton, 1.0f, false},
        {"the mouse on bare ground in the corner", false, kBareCorner, 1.0f, true},
        {"a finger on the button, high density", true, kOnButton, 2.0f, false},
        {"a finger beside the button, high density", true, {300, 500}, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int clicks = button->clickCount();
        const glm::vec2 window = kWindow / c.scale;
        const glm::vec2 at = c.at / c.scale, nudged = at + glm::vec2(0, -10);
        const auto event = [&](Uint32 fingerType, Uint32 mouseType, glm::vec2 where) {
            return c.finger ? Finger(fingerType, 7, where, window) : Mouse(mouseType, where);
        };
        EXPECT_EQ(FeedScaled(event(SDL_FINGERDOWN, SDL_MOUSEBUTTONDOWN, at), c.scale), c.drives);
        StepFrames(1);
        EXPECT_EQ(button->pressed(), !c.drives);
        FeedScaled(event(SDL_FINGERMOTION, SDL_MOUSEMOTION, nudged), c.scale);
        EXPECT_EQ(move.joystick().y > 0.0f, c.drives) << "only a drag moves anything";
        FeedScaled(event(SDL_FINGERUP, SDL_MOUSEBUTTONUP, nudged), c.scale);
        StepFrames(1);
        EXPECT_EQ(button->clickCount() - clicks, c.drives ? 0 : 1);
        EXPECT_FALSE(move.dragging());
        EXPECT_EQ(move.joystick(), glm::vec2(0.0f));
    }
}

// The thumb drives from bare ground and slides over the button: still a drag, no press. Another
// finger taps the button under it meanwhile: a click, the drive unbroken.
TEST_F(JoystickCornerButtonTest, ADragSlidingOverTheButtonStaysADragWhileAnotherFingerTapsIt) {
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 1, kBareCorner)));
    StepFrames(1);
    EXPECT_TRUE(Feed(Finger(SDL_FINGERMOTION, 1, kOnButton)));
    StepFrames(1);
    EXPECT_FALSE(button->pressed());
    EXPECT_LT(move.joystick().x, 0.0f);
    EXPECT_LT(move.joystick().y, 0.0f) << "down the screen, toward the button";
    const glm::vec2 driving = move.joystick();

    EXPECT_FALSE(Feed(Finger(SDL_FINGERDOWN, 2, kOnButton + glm::vec2(40, 20))));
    StepFrames(1);
    EXPECT_TRUE(button->pressed());
    EXPECT_FALSE(Feed(Finger(SDL_FINGERUP, 2, kOnButton + glm::vec2(40, 20))));
    StepFrames(1);
    EXPECT_EQ(button->clickCount(), 1);
    EXPECT_TRUE(move.DragOwnedBy({1, 1}));
    EXPECT_EQ(move.joystick(), driving);

    EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 1, kOnButton)));
    StepFrames(1);
    EXPECT_EQ(button->clickCount(), 1) << "the thumb lifting over it is no click";
    EXPECT_FALSE(move.dragging());
}

// With the button hidden, its place is bare ground again.
TEST_F(JoystickCornerButtonTest, AHiddenButtonLeavesItsPlaceToTheJoystick) {
    button->gameObject().SetActive(false);
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 1, kOnButton)));
    EXPECT_TRUE(move.dragging());
}

}  // namespace
}  // namespace engine
