#include "engine/ui/ui_slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_screen.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// A 400 x 40 draggable slider out of 10 in the middle of a 1280 x 720 screen: x from 440 to
// 840, y from 340 to 380.
class UiSliderDragTest : public testing::SceneFixture {
protected:
    void SetUp() override {
        UiScreen::Of(scene).size = {1280, 720};
        slider = &scene.CreateObject("Slider").AddComponent<UiSlider>();
        slider->size = {400, 40};
        slider->maxValue = 10.0f;
        slider->interactable = true;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Input& input() { return Input::Of(scene); }
    static glm::vec2 At(float share) { return {440.0f + 400.0f * share, 360.0f}; }

    UiSlider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(UiSliderDragTest, TheMouseDragsTheValueAlongTheBarHeldToItsRange) {
    input().MoveMouse(At(0.25f));
    input().Press(MouseButton::Left);
    StepFrames(1);
    EXPECT_TRUE(slider->dragging());
    input().MoveMouse(At(0.25f));  // still: no change, no event
    StepFrames(1);
    input().MoveMouse({2000, 100});  // past the right end and off the bar: still held
    StepFrames(1);
    input().MoveMouse({-50, 360});  // past the left end
    StepFrames(1);
    input().MoveMouse(At(0.5f));
    input().Release(MouseButton::Left);  // where it lets go still counts
    StepFrames(1);
    input().MoveMouse(At(0.9f));
    StepFrames(1);
    EXPECT_FALSE(slider->dragging());
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 10.0f, 0.0f, 5.0f}));
    EXPECT_FLOAT_EQ(slider->value, 5.0f);

    // A press that begins off the bar drags nothing, even when it slides onto it.
    input().MoveMouse({100, 100});
    input().Press(MouseButton::Left);
    StepFrames(1);
    input().MoveMouse(At(0.8f));
    StepFrames(1);
    input().Release(MouseButton::Left);
    StepFrames(1);
    EXPECT_FLOAT_EQ(slider->value, 5.0f);
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(UiSliderDragTest, ADisplaySliderOrOneWithNoRangeIsNotChangedByADrag) {
    struct Case {
        const char* what;
        bool interactable;
        float maxValue;
        bool overUi;  // a press on it is the interface's, not the world's
    };
    const Case cases[] = {
        {"a display", false, 10.0f, false},
        {"a maximum of 0", true, 0.0f, true},
        {"a negative maximum", true, -4.0f, true},
        {"a NaN maximum", true, NAN, true},
        {"an infinite maximum", true, INFINITY, true},
    };
    for (const Case& c : cases) {
        slider->interactable = c.interactable;
        slider->maxValue = c.maxValue;
        slider->value = 3.0f;
        changes.clear();
        input().MoveMouse(At(0.75f));
        EXPECT_EQ(IsPointerOverUi(scene), c.overUi) << c.what;
        input().Press(MouseButton::Left);
        StepFrames(1);
        input().MoveMouse(At(0.1f));
        StepFrames(1);
        input().Release(MouseButton::Left);
        StepFrames(1);
        EXPECT_FLOAT_EQ(slider->value, 3.0f) << c.what;
        EXPECT_TRUE(changes.empty()) << c.what;
        EXPECT_FALSE(slider->dragging()) << c.what;
    }
}

TEST_F(UiSliderDragTest, AFingerDragsItWhileOtherFingersComeAndGo) {
    const PointerId one{3, 1}, two{3, 2};
    input().TouchDown(two, {100, 100});  // first down elsewhere: it plays the mouse
    StepFrames(1);
    input().TouchDown(one, At(0.5f));
    StepFrames(1);
    input().TouchMove(two, At(0.9f));  // a finger that went down elsewhere moves nothing
    input().TouchMove(one, At(0.2f));
    StepFrames(1);
    input().TouchUp(two, At(0.9f));
    StepFrames(1);
    EXPECT_TRUE(slider->dragging());
    input().TouchUp(one, At(0.3f));
    StepFrames(1);
    EXPECT_FALSE(slider->dragging());
    EXPECT_EQ(changes, (std::vector<float>{5.0f, 2.0f, 3.0f}));

    // A finger dropped with the window's focus leaves the value where it was.
    input().TouchDown(one, At(0.6f));
    StepFrames(1);
    input().ReleaseAll();
    StepFrames(1);
    EXPECT_FALSE(slider->dragging());
    EXPECT_FLOAT_EQ(slider->value, 6.0f);
}

TEST(UiSliderValueTest, APointersPlaceIsItsShareOfTheBarTimesTheMaximum) {
    const UiRect bar{{100, 0}, {200, 20}};
    struct Case {
        float max, x;
        std::optional<float> value;
    };
    const Case cases[] = {
        {4, 150, 1.0f}, {4, 300, 4.0f}, {4, 1000, 4.0f}, {4, -5, 0.0f},       {4, NAN, {}},
        {0, 150, {}},   {-1, 150, {}},  {NAN, 150, {}},  {INFINITY, 150, {}},
    };
    for (const Case& c : cases) {
        UiSlider slider;
        slider.maxValue = c.max;
        const std::optional<float> v = slider.ValueAt(bar, c.x);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.max << " at " << c.x;
        if (v) {
            EXPECT_FLOAT_EQ(*v, *c.value) << c.max << " at " << c.x;
        }
    }
    UiSlider slider;
    slider.maxValue = 4;
    EXPECT_FALSE(slider.ValueAt({{100, 0}, {0, 20}}, 100)) << "a bar with no width";
}

}  // namespace
}  // namespace engine
