/*
 * Checks where interface elements land, as numbers and without drawing: screen scale and anchors,
 * elements and indicators that follow world objects, markers pushed clear of the interface, fill
 * shapes and slider values. Tables of cases go through the free layout functions, while the
 * component tests build a small scene and ask for ScreenRect() or Placement(). Those answers are
 * optional, and an empty one means that the element is not shown. Screen positions count from the
 * top-left corner with y growing downwards, so "above" is a smaller y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_fill.h"
#include "engine/ui/ui_keep_out.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_slider.h"

namespace engine {
namespace {

// The tolerance is absolute: a hundredth of a pixel for layouts, but a hundredth of the whole side
// for the fill tests, which work in a unit square.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

TEST(UiScreenTest, ScaleFollowsWidthHeightOrTheirBlend) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    // The blend multiplies rather than averages. For 720 x 1280 the ratios are 0.5625 and 1.7778,
    // and halfway between them is sqrt(0.5625 * 1.7778) = 1, where a plain average would give
    // 1.17. A screen without width scales to 0, and a NaN match must not reach the result.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},    {{2560, 1440}, 0.5f, 2.0f},
        {{720, 1280}, 0.0f, 0.5625f}, {{720, 1280}, 1.0f, 1280.0f / 720.0f},
        {{720, 1280}, 0.5f, 1.0f},    {{640, 360}, 0.5f, 0.5f},
        {{0, 720}, 0.5f, 0.0f},       {{1280, 720}, NAN, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(UiScreen::ScaleFor(c.screen, {1280, 720}, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

// A 100 x 50 element at each anchor stays inside its corner or edge, landscape and portrait.
TEST(UiLayoutTest, AnchorsHoldTheirCornerInLandscapeAndPortrait) {
    struct Case {
        UiAnchor anchor;
        glm::vec2 landscapeMin;  // 1280 x 720, scale 1
        glm::vec2 portraitMin;   // 720 x 1280, scale 1 (match 0.5)
    };
    // What is left of the screen is split by the anchor: none of it before the element at the left
    // or top, half in the centre, all at the right or bottom. For Center in landscape that is
    // (1280 - 100) / 2 = 590 and (720 - 50) / 2 = 335.
    const Case cases[] = {
        {UiAnchor::TopLeft, {0, 0}, {0, 0}},
        {UiAnchor::Top, {590, 0}, {310, 0}},
        {UiAnchor::TopRight, {1180, 0}, {620, 0}},
        {UiAnchor::Left, {0, 335}, {0, 615}},
        {UiAnchor::Center, {590, 335}, {310, 615}},
        {UiAnchor::Right, {1180, 335}, {620, 615}},
        {UiAnchor::BottomLeft, {0, 670}, {0, 1230}},
        {UiAnchor::Bottom, {590, 670}, {310, 1230}},
        {UiAnchor::BottomRight, {1180, 670}, {620, 1230}},
    };
    for (const Case& c : cases) {
        const float portraitScale = UiScreen::ScaleFor({720, 1280}, {1280, 720}, 0.5f);
        const UiRect landscape = LayoutScreenRect(c.anchor, {0, 0}, {100, 50}, {1280, 720}, 1.0f);
        const UiRect portrait =
            LayoutScreenRect(c.anchor, {0, 0}, {100, 50}, {720, 1280}, portraitScale);
        ExpectNear(landscape.min, c.landscapeMin, "landscape");
        ExpectNear(portrait.min, c.portraitMin, "portrait");
        ExpectNear(landscape.size, {100, 50}, "landscape size");
    }
    // Offsets are reference pixels: at half the reference size they move half as far.
    const UiRect small =
        LayoutScreenRect(UiAnchor::TopRight, {-20, 20}, {100, 50}, {640, 360}, 0.5f);
    // At scale 0.5 the width is 50 and the offset -10, so the left edge is at 640 - 50 - 10 = 580.
    // An offset is signed in screen directions, so a right anchor needs a negative x to move
    // inwards.
    ExpectNear(small.min, {640 - 50 - 10, 10}, "scaled offset");
    ExpectNear(small.size, {50, 25}, "scaled size");
}

// A scene with one camera looking along +z and a 1280 x 720 screen. An object at (0, 0, d) is
// therefore d ahead and projects to the screen's centre, (640, 360).
class UiWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& eye = scene.CreateObject("camera");
        eye.transform().LookAlong({0, 0, 1});
        // Points at a component the scene owns, so it is good only as long as the camera object
        // is.
        camera = &eye.AddComponent<Camera>();
        UiScreen::Of(scene).size = {1280, 720};
    }
    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(UiWorldTest, AWorldElementSitsOverItsObjectAndHidesBehindTheCameraOrWhenInactive) {
    GameObject& object = scene.CreateObject("car");
    object.transform().SetPosition({0, 0, 10});
    UiLabel& label = object.AddComponent<UiLabel>();
    label.space = UiSpace::World;
    label.size = {200, 40};
    // Equal to the object's distance, which makes the distance scale 1 and lets the size below be
    // checked unscaled.
    label.referenceDistance = 10.0f;  // its design size at the object's distance
    scene.Tick(1.0f / 60.0f);

    auto rect = label.ScreenRect();
    ASSERT_TRUE(rect);
    ExpectNear(rect->center(), {640, 360}, "centred over the object");
    ExpectNear(rect->size, {200, 40}, "size");

    // This offset is in world units with y up, unlike the label's pixel offset, so raising it
    // lowers the screen y.
    label.worldOffset = {0, 2, 0};  // above the object: higher on the screen
    rect = label.ScreenRect();
    ASSERT_TRUE(rect);
    EXPECT_LT(rect->center().y, 360.0f);

    object.transform().SetPosition({0, 0, -10});
    EXPECT_FALSE(label.ScreenRect()) << "behind the camera";

    object.transform().SetPosition({0, 0, 10});
    object.SetActive(false);
    EXPECT_FALSE(label.ScreenRect()) << "inactive";
    // Active again before the component is disabled, so that the last check rests on the enabled
    // flag alone.
    object.SetActive(true);
    label.SetEnabled(false);
    EXPECT_FALSE(label.ScreenRect()) << "disabled";
}

TEST(UiWorldScaleTest, TheDistanceScalesAWorldElementWithinItsBounds) {
    struct Case {
        const char* what;
        float distance, reference, min, max, scale;
    };
    // The scale is reference / distance held between min and max: 8 / 16 = 0.5, while 8 / 200 =
    // 0.04 is raised to 0.35 and 8 / 2 = 4 is cut to 1.25. The maximum is applied last, so with
    // crossed bounds 0.08 goes up to 2 and then down to 0.5. Bounds that are not finite are
    // ignored, leaving 8 / 80 = 0.1, and a reference that is not a positive number means no
    // scaling.
    const Case cases[] = {
        {"at the reference distance", 8, 8, 0.35f, 1.25f, 1.0f},
        {"twice as far: half", 16, 8, 0.35f, 1.25f, 0.5f},
        {"far off: the least", 200, 8, 0.35f, 1.25f, 0.35f},
        {"close: the most", 2, 8, 0.35f, 1.25f, 1.25f},
        {"at the eye", 0, 8, 0.35f, 1.25f, 1.25f},
        {"no reference: its design size", 50, 0, 0.35f, 1.25f, 1.0f},
        {"a NaN reference", 50, NAN, 0.35f, 1.25f, 1.0f},
        {"a negative reference", 50, -3, 0.35f, 1.25f, 1.0f},
        {"bounds crossed: the most wins", 100, 8, 2.0f, 0.5f, 0.5f},
        {"no bounds that are not numbers", 80, 8, NAN, INFINITY, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WorldDistanceScale(c.distance, c.reference, c.min, c.max), c.scale, 1e-5f)
            << c.what;
}

TEST_F(UiWorldTest, AWorldElementShrinksWithDistanceAndStaysCentredOverItsObject) {
    GameObject& sign = scene.CreateObject("sign");
    UiLabel& label = sign.AddComponent<UiLabel>();
    label.space = UiSpace::World;
    label.size = {200, 40};
    // Twenty pixels up at full size. At distance 20 the scale is 0.5, so the centre lies at 360 -
    // 10 = 350.
    label.offset = {0, -20};
    label.referenceDistance = 10.0f;
    // Both bounds come into play below: 10 / 400 = 0.025 is raised to 0.25, and 10 / 2 = 5 is cut
    // to 1.5.
    label.minScale = 0.25f;
    label.maxScale = 1.5f;
    struct Case {
        float distance;
        float scale;
    };
    for (const Case& c : {Case{10, 1}, Case{20, 0.5f}, Case{400, 0.25f}, Case{2, 1.5f}}) {
        sign.transform().SetPosition({0, 0, c.distance});
        const auto placement = label.Placement();
        ASSERT_TRUE(placement) << c.distance;
        ExpectNear(placement->rect.size, glm::vec2(200, 40) * c.scale, "size");
        // The offset shrinks with it, so the label keeps its place over the object.
        ExpectNear(placement->rect.center(), glm::vec2(640, 360 - 20 * c.scale), "centre");
        EXPECT_NEAR(placement->scale, c.scale, 1e-4f) << c.distance;
    }
    // Screen elements keep the screen's scale whatever the camera does.
    label.space = UiSpace::Screen;
    // The sign still stands at distance 2 from the last case, where a world label would be drawn
    // at 1.5.
    EXPECT_NEAR(label.Placement()->scale, 1.0f, 1e-5f);
    ExpectNear(label.Placement()->rect.size, {200, 40}, "screen size");
}

TEST_F(UiWorldTest, IndicatorMarksOnScreenTargetsAndPointsAtOthersFromTheEdge) {
    // Targets are built from the camera's own axes, so "right" means right on the screen whichever
    // way the world axes run.
    const glm::vec3 right = camera->transform().right();
    const glm::vec3 up = camera->transform().up();
    const glm::vec3 ahead = camera->transform().forward();
    const glm::vec2 screen{1280, 720};
    constexpr float kMargin = 40.0f;
    struct Case {
        const char* what;
        glm::vec3 target;
        bool onScreen;
        glm::vec2 direction;  // expected, for off-screen targets
    };
    // A point behind the camera has a negative depth, and dividing by it would mirror left and
    // right. The last two cases make sure that a target behind on the right is still pointed at to
    // the right.
    const Case cases[] = {
        {"ahead", ahead * 10.0f, true, {}},
        {"far right", ahead * 10.0f + right * 100.0f, false, {1, 0}},
        {"far above", ahead * 10.0f + up * 100.0f, false, {0, -1}},
        {"behind, on the right", -ahead * 10.0f + right * 5.0f, false, {1, 0}},
        {"behind, to the left", -ahead * 10.0f - right * 5.0f, false, {-1, 0}},
    };
    for (const Case& c : cases) {
        const IndicatorPlacement p = PlaceIndicator(*camera, c.target, screen, kMargin);
        EXPECT_EQ(p.onScreen, c.onScreen) << c.what;
        if (c.onScreen) {
            // A visible target is marked where it projects, here the centre. Its direction is left
            // unchecked, as the table gives none.
            ExpectNear(p.position, {640, 360}, c.what);
            continue;
        }
        // For a unit direction this allows about 8 degrees of error.
        EXPECT_GT(glm::dot(p.direction, c.direction), 0.99f) << c.what;
        // On the edge, margin pixels in, never outside.
        const bool onEdge = std::abs(p.position.x - kMargin) < 0.5f ||
                            std::abs(p.position.x - (screen.x - kMargin)) < 0.5f ||
                            std::abs(p.position.y - kMargin) < 0.5f ||
                            std::abs(p.position.y - (screen.y - kMargin)) < 0.5f;
        // Lying on one of the four edge lines is not enough, since such a line runs on past the
        // corners. The limits below keep the point within the inset rectangle, x 40 to 1240 and y
        // 40 to 680.
        EXPECT_TRUE(onEdge) << c.what << " at " << p.position.x << "," << p.position.y;
        EXPECT_GE(p.position.x, kMargin - 0.5f) << c.what;
        EXPECT_LE(p.position.x, screen.x - kMargin + 0.5f) << c.what;
        EXPECT_GE(p.position.y, kMargin - 0.5f) << c.what;
        EXPECT_LE(p.position.y, screen.y - kMargin + 0.5f) << c.what;
    }
}

TEST_F(UiWorldTest, IndicatorComponentFollowsItsObjectAndItsEnabledFlag) {
    GameObject& door = scene.CreateObject("door");
    OffscreenIndicator& indicator = door.AddComponent<OffscreenIndicator>();
    door.transform().SetPosition(camera->transform().forward() * 10.0f);
    EXPECT_TRUE(indicator.targetOnScreen());
    door.transform().SetPosition(-camera->transform().forward() * 10.0f);
    // A target behind the camera still has a placement, because the arrow at the edge is drawn for
    // it; only disabling the indicator takes the placement away.
    ASSERT_TRUE(indicator.Placement());
    EXPECT_FALSE(indicator.targetOnScreen());
    indicator.SetEnabled(false);
    EXPECT_FALSE(indicator.Placement());
}

// A landmark pin gives way to the pin of the step at hand while that one is shown; pins that
// give way to each other (or to themselves) stay drawn rather than both vanish.
TEST_F(UiWorldTest, AnIndicatorGivesWayWhileTheOtherIsShown) {
    GameObject& door = scene.CreateObject("door");
    GameObject& bay = scene.CreateObject("bay");
    OffscreenIndicator& landmark = door.AddComponent<OffscreenIndicator>();
    OffscreenIndicator& step = bay.AddComponent<OffscreenIndicator>();
    // Both targets are in view straight ahead, so a missing placement can only come from giving
    // way.
    door.transform().SetPosition(camera->transform().forward() * 10.0f);
    bay.transform().SetPosition(camera->transform().forward() * 12.0f);
    landmark.givesWayTo = Ref<OffscreenIndicator>(&step);
    EXPECT_FALSE(landmark.Placement());
    EXPECT_TRUE(step.Placement());
    // The landmark yields only while the other is shown, so disabling that component and
    // deactivating its object are each tried, with the first undone before the second.
    step.SetEnabled(false);
    EXPECT_TRUE(landmark.Placement());
    step.SetEnabled(true);
    bay.SetActive(false);
    EXPECT_TRUE(landmark.Placement());
    bay.SetActive(true);
    // Now each yields to the other. Following the rule blindly would hide both, or chase the
    // references in a circle.
    step.givesWayTo = Ref<OffscreenIndicator>(&landmark);
    EXPECT_TRUE(landmark.Placement());
    EXPECT_TRUE(step.Placement());
    landmark.givesWayTo = Ref<OffscreenIndicator>(&landmark);
    EXPECT_TRUE(landmark.Placement());
    // The other one gone: the landmark is back.
    landmark.givesWayTo = Ref<OffscreenIndicator>(&step);
    // Ends the mutual yielding first; with it in place both pins would be drawn and the next check
    // could not hold.
    step.givesWayTo = nullptr;
    EXPECT_FALSE(landmark.Placement());
    // After the flush the object is gone, and the local references bay and step must not be used.
    // The landmark's Ref then has to count as naming nobody.
    scene.Destroy(&bay);
    scene.FlushDestroyed();
    EXPECT_TRUE(landmark.Placement());
}

// A world marker beside the interface on a 200 x 100 screen: kept inside the edges, pushed the
// shortest clear way off what it would cover, and left out when no short push clears it.
TEST(UiKeepOutTest, AWorldMarkerGivesWayToTheInterface) {
    const UiRect panel{{50, 40}, {60, 30}};    // x 50..110, y 40..70
    // It touches the panel's right side, so a marker pushed out of the panel that way lands on it.
    const UiRect button{{110, 20}, {40, 60}};  // right of the panel, x 110..150
    struct Case {
        const char* what;
        UiRect marker;
        float maxPush;
        std::optional<glm::vec2> drawnAt;  // the marker's top-left corner, or not drawn
    };
    // For the marker at (95, 50), leaving the panel to the right takes 15 pixels but meets the
    // button. Up and down both take 20, and up is expected, giving y 30. The marker deep inside
    // also needs 20, more than its limit of 5. A marker whose centre is off the screen is dropped
    // even if a short push would bring it in: 96 + 5 = 101 lies below 100. One wider than the
    // screen is held at the left edge and runs over the right.
    const Case cases[] = {
        {"clear of everything", {{10, 10}, {20, 10}}, 20, glm::vec2(10, 10)},
        {"over the right edge", {{190, 85}, {20, 10}}, 20, glm::vec2(180, 85)},
        {"over the top-left corner", {{-5, -5}, {20, 10}}, 20, glm::vec2(0, 0)},
        {"its centre below the screen", {{50, 96}, {20, 10}}, 20, std::nullopt},
        {"its centre left of the screen", {{-15, 10}, {20, 10}}, 20, std::nullopt},
        {"just inside the panel's top", {{70, 35}, {20, 10}}, 20, glm::vec2(70, 30)},
        {"just inside the panel's left", {{45, 50}, {10, 10}}, 20, glm::vec2(40, 50)},
        {"right is shorter but lands on the button", {{95, 50}, {10, 10}}, 30, glm::vec2(95, 30)},
        {"deep inside, no push short enough", {{70, 50}, {10, 10}}, 5, std::nullopt},
        {"wider than the screen", {{-50, 85}, {300, 10}}, 20, glm::vec2(0, 85)},
    };
    const UiRect interface[] = {panel, button};
    for (const Case& c : cases) {
        const std::optional<UiRect> kept =
            KeepOutOfInterface(c.marker, {200, 100}, interface, c.maxPush);
        if (!c.drawnAt) {
            EXPECT_FALSE(kept) << c.what;
            continue;
        }
        ASSERT_TRUE(kept) << c.what;
        ExpectNear(kept->min, *c.drawnAt, c.what);
        // Giving way moves a marker but must not shrink it.
        ExpectNear(kept->size, c.marker.size, c.what);
    }
}

// A screen element's portrait placement serves while the screen is taller than wide, the
// landscape one otherwise (a square screen too).
TEST(UiLayoutTest, APortraitPlacementServesOnlyATallScreen) {
    Scene scene;
    UiLabel& label = scene.CreateObject("label").AddComponent<UiLabel>();
    label.anchor = UiAnchor::TopRight;
    label.offset = {-10, 10};
    label.size = {100, 50};
    // Replaces anchor, offset and size together, so none of the values set above shows through on
    // a tall screen.
    label.portrait = UiPortraitPlacement{UiAnchor::Bottom, {0, -20}, {300, 80}};
    UiScreen& screen = UiScreen::Of(scene);
    screen.referenceSize = {1280, 720};
    // The square screen has a scale of its own, sqrt(1000 / 1280 * 1000 / 720), about 1.042.
    const float kSquare = UiScreen::ScaleFor({1000, 1000}, {1280, 720}, 0.5f);
    struct Case {
        glm::vec2 screen;
        glm::vec2 min;
        glm::vec2 size;
    };
    // Landscape: x is 1280 - 100 - 10 = 1170. Portrait: x is (720 - 300) / 2 = 210 and y is 1280 -
    // 80 - 20 = 1180. Square: the landscape width and margin, 110 together, are scaled before they
    // are taken from 1000.
    const Case cases[] = {
        {{1280, 720}, {1170, 10}, {100, 50}},
        {{720, 1280}, {210, 1180}, {300, 80}},
        {{1000, 1000}, {1000 - 110 * kSquare, 10 * kSquare}, glm::vec2(100, 50) * kSquare},
    };
    for (const Case& c : cases) {
        screen.size = c.screen;
        const std::optional<UiRect> rect = label.ScreenRect();
        ASSERT_TRUE(rect);
        EXPECT_NEAR(rect->min.x, c.min.x, 0.1f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(rect->min.y, c.min.y, 0.1f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(rect->size.x, c.size.x, 0.1f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(rect->size.y, c.size.y, 0.1f) << c.screen.x << "x" << c.screen.y;
    }
    // Without a portrait placement a tall screen falls back on the ordinary one, at scale 1 for
    // this size.
    label.portrait.reset();
    screen.size = {720, 1280};
    ExpectNear(label.ScreenRect()->size, {100, 50}, "no portrait placement");
}

TEST(UiFillTest, LinearFillsShowTheirShareFromTheLeftOrTheBottom) {
    struct Case {
        UiFillMethod method;
        float amount;
        glm::vec2 min, max;
    };
    // Amounts are held to 0..1 and NaN counts as 0. An empty horizontal fill keeps its full height
    // with no width. A vertical fill grows from the bottom, so a quarter starts at y = 0.75.
    const Case cases[] = {
        {UiFillMethod::Horizontal, 0.25f, {0, 0}, {0.25f, 1}},
        {UiFillMethod::Horizontal, 1.0f, {0, 0}, {1, 1}},
        {UiFillMethod::Horizontal, -3.0f, {0, 0}, {0, 1}},
        {UiFillMethod::Horizontal, NAN, {0, 0}, {0, 1}},
        {UiFillMethod::Vertical, 0.25f, {0, 0.75f}, {1, 1}},
        {UiFillMethod::Vertical, 7.0f, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        const UnitRect r = LinearFillRect(c.method, c.amount);
        ExpectNear(r.min, c.min, "min");
        ExpectNear(r.max, c.max, "max");
    }
}

TEST(UiFillTest, RadialFillRunsClockwiseFromTheTopThroughTheCorners) {
    EXPECT_TRUE(RadialFillOutline(0.0f).empty());
    EXPECT_TRUE(RadialFillOutline(NAN).empty());

    // The outline holds the start, each corner passed and the end point, but not the square's
    // centre; whoever fills the shape has to add that.
    const auto quarter = RadialFillOutline(0.25f);
    ASSERT_EQ(quarter.size(), 3u);
    ExpectNear(quarter[0], {0.5f, 0}, "start at the top");
    ExpectNear(quarter[1], {1, 0}, "top-right corner");
    ExpectNear(quarter[2], {1, 0.5f}, "a quarter ends at the right edge's middle");

    const auto half = RadialFillOutline(0.5f);
    ASSERT_EQ(half.size(), 4u);
    ExpectNear(half[2], {1, 1}, "bottom-right corner");
    ExpectNear(half[3], {0.5f, 1}, "half ends at the bottom");

    // Anything above 1 counts as full: the top, four corners and the top again, six points with
    // the first repeated as the last.
    const auto full = RadialFillOutline(1.5f);
    ASSERT_EQ(full.size(), 6u);
    ExpectNear(full.back(), {0.5f, 0}, "a full fill closes at the top");
    ExpectNear(full[4], {0, 0}, "top-left corner");

    // Every point lies on the square's edge.
    for (float a = 0.05f; a < 1.0f; a += 0.1f)
        for (glm::vec2 p : RadialFillOutline(a)) {
            const bool onEdge = p.x < 1e-4f || p.y < 1e-4f || p.x > 1 - 1e-4f || p.y > 1 - 1e-4f;
            EXPECT_TRUE(onEdge) << a;
        }
}

TEST(UiSliderTest, NormalizedValueIsHeldToTheBarAndSafeForABadMaximum) {
    struct Case {
        float value, max, normalized;
    };
    // The value is divided by the maximum and held to 0..1. A maximum of zero or less, an infinite
    // one and a NaN value all give an empty bar, so no NaN gets through to the drawing.
    const Case cases[] = {
        {5, 10, 0.5f}, {15, 10, 1.0f}, {-1, 10, 0.0f},      {3, 0, 0.0f},
        {3, -2, 0.0f}, {NAN, 1, 0.0f}, {1, INFINITY, 0.0f},
    };
    for (const Case& c : cases) {
        UiSlider slider;
        slider.value = c.value;
        slider.maxValue = c.max;
        EXPECT_FLOAT_EQ(slider.normalizedValue(), c.normalized) << c.value << " of " << c.max;
    }
}

}  // namespace
}  // namespace engine
