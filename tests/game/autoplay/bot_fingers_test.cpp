// The bot's fingers on a portrait phone's screen, with a button over the joystick's resting
// place as the colour choice puts one there: the thumb drives from bare ground beside it, the
// tapping finger presses it, and neither gets in the other's way.
#include "game/autoplay/bot_fingers.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_screen.h"
#include "tests/support/scene_fixture.h"

namespace garage::autoplay {
namespace {

constexpr glm::vec2 kPhone{720, 1280};  // the joystick rests at about (138, 1142)

class BotFingersTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        engine::UiScreen::Of(scene).size = kPhone;
        engine::UiScreen::Of(scene).referenceSize = kPhone;
        engine::KeepJoystickOffInterface(scene);
        colour = &scene.CreateObject("Colour").AddComponent<engine::UiButton>();
        colour->anchor = engine::UiAnchor::BottomLeft;
        colour->offset = {60, -40};
        colour->size = {180, 180};  // (60, 1060) to (240, 1240)
    }
    engine::MoveInput& move = engine::MoveInput::Of(scene);
    engine::UiButton* colour = nullptr;
    BotFingers fingers{scene};
};

TEST_F(BotFingersTest, TheThumbDrivesFromBareGroundAndTheFingerTapsTheButtonOverItsRest) {
    fingers.Stick({0.6f, 0.8f});
    ASSERT_TRUE(move.DragOwnedBy(BotFingers::kThumb));
    EXPECT_FALSE(engine::IsPressableAt(scene, move.dragCenter())) << "not on the button";
    EXPECT_LT(move.dragCenter().x, kPhone.x * 0.5f);
    EXPECT_GT(move.dragCenter().y, kPhone.y * 0.5f);
    EXPECT_NEAR(move.joystick().x, 0.6f, 1e-4f);
    EXPECT_NEAR(move.joystick().y, 0.8f, 1e-4f);
    StepFrames(1);
    EXPECT_FALSE(colour->pressed()) << "the thumb is no press";

    // A tap while the thumb drives: the button clicks, the stick stays.
    ASSERT_TRUE(colour->ScreenRect());
    EXPECT_TRUE(fingers.Tap(*colour->ScreenRect()));
    EXPECT_FALSE(fingers.Tap(*colour->ScreenRect())) << "one tap at a time";
    StepFrames(1);
    fingers.LiftTap();
    StepFrames(1);
    EXPECT_EQ(colour->clickCount(), 1);
    EXPECT_NEAR(move.joystick().y, 0.8f, 1e-4f);

    // Centred, the thumb lifts; a tap with no thumb down is the button's all the same.
    fingers.Stick({0.0f, 0.0f});
    EXPECT_FALSE(move.dragging());
    EXPECT_EQ(move.joystick(), glm::vec2(0.0f));
    EXPECT_TRUE(fingers.Tap(*colour->ScreenRect()));
    StepFrames(1);
    fingers.LiftTap();
    StepFrames(1);
    EXPECT_EQ(colour->clickCount(), 2);
    EXPECT_FALSE(move.dragging());
}

TEST_F(BotFingersTest, NothingIsTouchedBeforeTheScreenIsKnownNorWhenTheCornerIsCovered) {
    engine::UiScreen::Of(scene).size = {0, 0};
    fingers.Stick({0.0f, 1.0f});
    EXPECT_FALSE(move.dragging());
    EXPECT_FALSE(fingers.Tap(engine::UiRect{{10, 10}, {20, 20}}));

    engine::UiScreen::Of(scene).size = kPhone;
    colour->offset = {0, 0};
    colour->size = {360, 640};  // the whole corner
    fingers.Stick({0.0f, 1.0f});
    EXPECT_FALSE(move.dragging());
    StepFrames(1);
    EXPECT_FALSE(colour->pressed());
}

}  // namespace
}  // namespace garage::autoplay
