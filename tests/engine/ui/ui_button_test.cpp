/*
 * Drives a UiButton through Input and the frame loop and checks the sequence of events it raises,
 * first with the mouse, then with touches and last with the tap steps of a PlayScript. The
 * fixture's listeners append to one shared list, so a test compares order and repeats as well as
 * which events came. The usual round is to change the input, step a frame and then read the list,
 * pressed() and clickCount().
 */
#include "engine/ui/ui_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/play_script.h"
#include "engine/core/load_error.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_screen.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// A 200 x 100 button in the middle of a 1280 x 720 screen: (540, 310) to (740, 410).
class UiButtonTest : public testing::SceneFixture {
protected:
    void SetUp() override {
        UiScreen::Of(scene).size = {1280, 720};
        // The parent gives the button the path "Interface/Button" that the play script test looks
        // up, and lets another test hide the button through its parent.
        GameObject& panel = scene.CreateObject("Interface");
        GameObject& object = scene.CreateObject("Button", &panel);
        button = &object.AddComponent<UiButton>();
        button->size = {200, 100};
        button->onPointerDown.AddListener([this] { events.push_back("down"); });
        button->onPointerExit.AddListener([this] { events.push_back("exit"); });
        button->onPointerUp.AddListener([this] { events.push_back("up"); });
        button->onClick.AddListener([this] { events.push_back("click"); });
    }

    Input& input() { return Input::Of(scene); }

    // The button's centre, and a point outside it on both axes (100 is left of 540 and above 310).
    static constexpr glm::vec2 kOver{640, 360};
    static constexpr glm::vec2 kOff{100, 100};
    UiButton* button = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(UiButtonTest, PointerEventsComeInOrderForTapsHoldsAndSlides) {
    // Each case: where the pointer is as it goes down, where it is held and where it comes up.
    struct Case {
        const char* what;
        glm::vec2 down, held, up;
        Events expected;
    };
    const Case cases[] = {
        {"a tap", kOver, kOver, kOver, {"down", "up", "click"}},
        {"a hold that slides off", kOver, kOff, kOff, {"down", "exit", "up"}},
        {"off and back on before letting go", kOver, kOff, kOver, {"down", "exit", "up", "click"}},
        {"pressed elsewhere, let go over it", kOff, kOver, kOver, {}},
    };
    for (const Case& c : cases) {
        // Button and listeners live on from case to case, so the list must start empty each time.
        events.clear();
        input().MoveMouse(c.down);
        input().Press(MouseButton::Left);
        StepFrames(1);
        EXPECT_EQ(button->pressed(), c.down == kOver) << c.what;
        input().MoveMouse(c.held);
        // Three frames pass so that a repeated event would show: in the sliding case the pointer
        // stays off throughout, yet only one "exit" is expected.
        StepFrames(3);
        // No frame runs between this move and the release, so the release is judged at c.up. That
        // is why coming back over the button still ends in a click.
        input().MoveMouse(c.up);
        input().Release(MouseButton::Left);
        StepFrames(1);
        EXPECT_EQ(events, c.expected) << c.what;
        EXPECT_FALSE(button->pressed()) << c.what;
    }
}

TEST_F(UiButtonTest, DownAndUpBetweenTwoFramesIsStillAClick) {
    input().MoveMouse(kOver);
    // Both changes fall before the same frame. A button that only looked at whether the mouse is
    // held now would see nothing.
    input().Press(MouseButton::Left);
    input().Release(MouseButton::Left);
    StepFrames(1);
    EXPECT_EQ(events, (Events{"down", "up", "click"}));
    EXPECT_EQ(button->clickCount(), 1);
}

TEST_F(UiButtonTest, APressLostWithTheWindowsFocusEndsWithoutAClick) {
    input().MoveMouse(kOver);
    input().Press(MouseButton::Left);
    StepFrames(1);
    // The pointer is still over the button here, so position alone would make this a click; the
    // press must end with "up" and nothing more.
    input().ReleaseAll();
    StepFrames(1);
    EXPECT_EQ(events, (Events{"down", "up"}));
    EXPECT_FALSE(button->pressed());
}

TEST_F(UiButtonTest, AHiddenButtonTakesNoPressAndOneHiddenWhileHeldForgetsIt) {
    // Hides the parent and leaves the button's own flag alone, so the button has to heed the state
    // it inherits.
    button->gameObject().transform().parent()->gameObject().SetActive(false);
    input().MoveMouse(kOver);
    input().Press(MouseButton::Left);
    StepFrames(1);
    EXPECT_FALSE(IsPointerOverUi(scene));
    // Ends the first press, so that the one made after the button is shown again is a new press.
    input().Release(MouseButton::Left);
    StepFrames(1);
    EXPECT_TRUE(events.empty());

    button->gameObject().transform().parent()->gameObject().SetActive(true);
    // Asked before another frame is stepped: the answer must follow the active state at once.
    EXPECT_TRUE(IsPointerOverUi(scene));
    input().Press(MouseButton::Left);
    StepFrames(1);
    // The release happens while the button is disabled. Once enabled again it must not catch up
    // with an "up" or "click" for the old press, so the list stays at "down".
    button->SetEnabled(false);
    input().Release(MouseButton::Left);
    StepFrames(1);
    button->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(events, (Events{"down"}));
    EXPECT_FALSE(button->pressed());
}

// Fingers are pointers of their own: each button follows the finger that pressed it, and the
// mouse a finger plays does not press it a second time.
TEST_F(UiButtonTest, FingersPressButtonsOnceEachAndOnlyTheirOwnFingerMovesThem) {
    // The ids share their first number, so the second alone tells these fingers apart.
    const PointerId one{7, 1}, two{7, 2};
    struct Case {
        const char* what;
        std::vector<std::pair<PointerId, glm::vec2>> downs;  // this frame, in order
        std::vector<std::pair<PointerId, glm::vec2>> ups;    // the next frame
        Events expected;
    };
    const Case cases[] = {
        {"a finger's tap", {{one, kOver}}, {{one, kOver}}, {"down", "up", "click"}},
        {"a second finger's tap while the first rests elsewhere",
         {{one, kOff}, {two, kOver}},
         {{two, kOver}},
         {"down", "up", "click"}},
        {"another finger lifted over it does not end the press",
         {{one, kOver}, {two, kOff}},
         {{two, kOver}},
         {"down"}},
        {"a finger that went down elsewhere and lifts over it", {{one, kOff}}, {{one, kOver}}, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        // The count runs on across the cases, so each one is measured as a difference.
        const int clicksBefore = button->clickCount();
        for (const auto& [id, at] : c.downs) input().TouchDown(id, at);
        StepFrames(1);
        for (const auto& [id, at] : c.ups) input().TouchUp(id, at);
        StepFrames(1);
        // Compared before ReleaseAll below, since ending a press that is still held, as in the
        // third case, can add an "up".
        EXPECT_EQ(events, c.expected) << c.what;
        EXPECT_EQ(button->clickCount() - clicksBefore, c.expected.size() == 3 ? 1 : 0) << c.what;
        input().ReleaseAll();  // lift whatever is still down before the next case
        StepFrames(1);
        EXPECT_FALSE(button->pressed()) << c.what;
    }
}

TEST_F(UiButtonTest, TwoFingersHoldTwoButtonsAndASlideOffIsTheSlidingFingersAlone) {
    GameObject& other = scene.CreateObject("Other");
    UiButton& second = other.AddComponent<UiButton>();
    second.anchor = UiAnchor::TopLeft;
    second.size = {200, 100};  // (0, 0) to (200, 100)
    Events secondEvents;
    // These listeners refer to a list local to the test while the button belongs to the fixture's
    // scene, so they must not fire after the body returns.
    second.onPointerExit.AddListener([&] { secondEvents.push_back("exit"); });
    second.onClick.AddListener([&] { secondEvents.push_back("click"); });

    const PointerId one{0, 1}, two{0, 2};
    input().TouchDown(one, kOver);
    input().TouchDown(two, {100, 50});
    StepFrames(1);
    EXPECT_TRUE(button->pressed());
    EXPECT_TRUE(second.pressed());
    input().TouchMove(two, {600, 600});  // slides off the second
    StepFrames(1);
    input().TouchUp(one, kOver);
    input().TouchUp(two, {600, 600});
    // Both fingers lift before the same frame, so each release must reach its own button: a click
    // on the first, none on the second.
    StepFrames(1);
    EXPECT_EQ(events, (Events{"down", "up", "click"}));
    EXPECT_EQ(secondEvents, (Events{"exit"}));
}

// The play script's tap step goes through Input like a person's finger.
TEST_F(UiButtonTest, PlayScriptTapsAndHoldsAButtonFoundByItsPath) {
    PlayScript script = PlayScript::FromJson(Json::parse(R"({"steps": [
        {"frame": 1, "tap": "Interface/Button"},
        {"frame": 5, "tap": "Interface/Button", "action": "press"},
        {"frame": 8, "mouse": [20, 20]},
        {"frame": 10, "button": "Left", "action": "release"}]})"),
                                             "test script");
    std::vector<Events> byFrame;
    for (std::uint64_t frame = 0; frame <= 11; ++frame) {
        // Apply runs before the frame it feeds, and for frames without a step too: the tap of
        // frame 1 comes up in frame 2, which has no step of its own.
        ASSERT_TRUE(script.Apply(scene, frame)) << script.error();
        events.clear();
        StepFrames(1);
        byFrame.push_back(events);
    }
    EXPECT_EQ(byFrame[1], (Events{"down"}));
    EXPECT_EQ(byFrame[2], (Events{"up", "click"}));
    EXPECT_EQ(byFrame[5], (Events{"down"}));
    EXPECT_EQ(byFrame[8], (Events{"exit"}));
    EXPECT_EQ(byFrame[10], (Events{"up"}));
    // Only the tap counts. The held press was moved to (20, 20) in frame 8 and released there.
    EXPECT_EQ(button->clickCount(), 1);
}

TEST_F(UiButtonTest, ATapThatCannotBeAppliedNamesItsStep) {
    scene.CreateObject("Plain");
    // Has a button but is inactive, so it gets past the two earlier complaints, no object and no
    // UiButton, and fails for not being on screen.
    GameObject& hidden = scene.CreateObject("Hidden");
    hidden.AddComponent<UiButton>();
    hidden.SetActive(false);
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"Nowhere", "no object at \"Nowhere\""},
        {"Plain", "\"Plain\" has no UiButton"},
        {"Hidden", "is not on screen"},
    };
    for (const Case& c : cases) {
        // These scripts load without error because the path is looked up only when the step is
        // applied; the malformed ones below already throw in FromJson.
        PlayScript script = PlayScript::FromJson(
            Json{{"steps", Json::array({Json{{"frame", 0u}, {"tap", c.path}}})}}, "s.json");
        EXPECT_FALSE(script.Apply(scene, 0)) << c.path;
        EXPECT_NE(script.error().find("/steps/0"), std::string::npos) << script.error();
        EXPECT_NE(script.error().find(c.message), std::string::npos) << script.error();
    }
    // One fault each: a tap that is not a string, an unknown action, and a tap together with a
    // mouse position. No object "B" is needed, as FromJson is given no scene.
    for (const char* bad : {R"({"steps": [{"frame": 0, "tap": 3}]})",
                            R"({"steps": [{"frame": 0, "tap": "B", "action": "wiggle"}]})",
                            R"({"steps": [{"frame": 0, "tap": "B", "mouse": [1, 2]}]})"})
        EXPECT_THROW(PlayScript::FromJson(Json::parse(bad), "bad.json"), LoadError) << bad;
}

}  // namespace
}  // namespace engine
