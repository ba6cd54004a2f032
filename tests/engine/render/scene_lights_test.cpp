/*
 * Tests the last step before lights, contact shadows and typed colours are drawn: choosing which
 * spheres of light to keep, and turning component fields into values fit for a shader. The
 * sampling tests run a table of cases through one component in a scene, rewriting its fields for
 * each case, and expect either an empty optional or a sample with its values held in range. A
 * further test feeds bad numbers straight to the colour and amount helpers.
 */
#include "engine/render/scene_lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

#include "engine/render/contact_shadow.h"
#include "engine/render/point_light.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// NaN compares false with everything, so a plain test for "zero or less" lets it through; the
// cases below check that it is refused all the same.
constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A camera at the origin looking along +z.
glm::mat4 ViewAlongZ() {
    return glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
           glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
}

TEST(PickNearestInView, KeepsAtMostTheNearestThatReachTheViewNearestFirst) {
    // The results are indices into this list, and each centre pairs with the radius at the same
    // index. At depth 5 the 60 degree view is about 2.9 wide to either side, so a centre at x = 40
    // with radius 1 stays out.
    const std::vector<glm::vec3> centers{
        {0, 0, 9},  {0, 0, 3},  {0, 0, 30},
        {0, 0, 6},  {0, 0, -2},  // behind the camera, out of its reach: never picked, though near
        {0, 0, -3},              // behind, but its range reaches into the view
        {40, 0, 5},              // far to the side: outside the view
        {0, 0, 12}};
    const std::vector<float> radii{1, 1, 1, 1, 1, 4, 1, 1};
    // Starts with a stale entry to show that the call replaces the list instead of adding to it.
    std::vector<int> picked{99};
    PickNearestInView(centers, radii, ViewAlongZ(), glm::vec3(0.0f), 4, picked);
    // Order goes by distance to the centre, not to the edge of the range: 3, 3, 6, 9. Indices 1
    // and 5 tie at 3 and the lower index is expected first, although the range of 5 contains the
    // camera.
    EXPECT_EQ(picked, (std::vector<int>{1, 5, 3, 0}));
    PickNearestInView(centers, radii, ViewAlongZ(), glm::vec3(0.0f), 10, picked);
    // With room to spare, 7 (distance 12) and 2 (distance 30) follow, while 4 and 6 stay out
    // because they miss the view.
    EXPECT_EQ(picked, (std::vector<int>{1, 5, 3, 0, 7, 2}));
    PickNearestInView(centers, radii, ViewAlongZ(), glm::vec3(0.0f), 0, picked);
    EXPECT_TRUE(picked.empty());
}

// What a designer may type, and what reaches the shader.
TEST(SamplePointLight, RefusesWhatLightsNothingAndHoldsHugeValuesToTheMaximum) {
    struct Case {
        const char* what;
        glm::vec3 color;
        float intensity, range;
        bool lights;
        float shownIntensity, shownRange;
    };
    // Zero, negative and NaN inputs are refused, but infinity is a valid "as much as possible" and
    // becomes the maximum. Colour is limited apart from intensity: red 4 counts as 1, so with
    // intensity 1 the sample shows 1, not 4.
    const Case cases[] = {
        {"plain", {1, 1, 1}, 2.0f, 5.0f, true, 2.0f, 5.0f},
        {"no intensity", {1, 1, 1}, 0.0f, 5.0f, false, 0, 0},
        {"negative intensity", {1, 1, 1}, -1.0f, 5.0f, false, 0, 0},
        {"NaN intensity", {1, 1, 1}, kNoNumber, 5.0f, false, 0, 0},
        {"no range", {1, 1, 1}, 1.0f, 0.0f, false, 0, 0},
        {"negative range", {1, 1, 1}, 1.0f, -3.0f, false, 0, 0},
        {"NaN range", {1, 1, 1}, 1.0f, kNoNumber, false, 0, 0},
        {"black", {0, 0, 0}, 1.0f, 5.0f, false, 0, 0},
        {"NaN colour", {kNoNumber, 1, 1}, 1.0f, 5.0f, false, 0, 0},
        {"huge", {1, 1, 1}, 1e30f, kInf, true, PointLight::kMaxIntensity, PointLight::kMaxRange},
        {"colour past white", {4, 1, 1}, 1.0f, 5.0f, true, 1.0f, 5.0f},
    };
    Scene scene;
    GameObject& object = scene.CreateObject("lamp");
    PointLight& light = object.AddComponent<PointLight>();
    for (const Case& c : cases) {
        light.color = c.color;
        light.intensity = c.intensity;
        light.range = c.range;
        const auto sample = SamplePointLight(light, {1, 2, 3});
        // Has to be an ASSERT: it leaves the test on a mismatch, so the sample is not read when it
        // is missing.
        ASSERT_EQ(sample.has_value(), c.lights) << c.what;
        if (!sample) continue;
        // The sample's colour already includes the intensity, so for full red the red channel
        // equals the intensity.
        EXPECT_FLOAT_EQ(sample->color.r, c.shownIntensity) << c.what;  // white stays white
        EXPECT_FLOAT_EQ(sample->range, c.shownRange) << c.what;
        EXPECT_EQ(sample->position, glm::vec3(1, 2, 3)) << c.what;
    }
    // Back to plain values that would light, so that the disabled component is the one reason left
    // for a refusal.
    light.color = {1, 1, 1};
    light.intensity = light.range = 1.0f;
    light.SetEnabled(false);
    EXPECT_FALSE(SamplePointLight(light, {}).has_value()) << "disabled";
    // Enabled again, so that the next refusal can come only from the inactive object.
    light.SetEnabled(true);
    object.SetActive(false);
    EXPECT_FALSE(SamplePointLight(light, {}).has_value()) << "inactive";
}

TEST(SampleContactShadow, RefusesWhatShadesNothingAndHoldsHugeValuesToTheMaximum) {
    struct Case {
        const char* what;
        float radius, strength;
        bool shades;
        float shownRadius, shownStrength;
    };
    // Strength is a share and tops out at 1, so 1e9 becomes 1; an infinite radius becomes
    // kMaxRadius.
    const Case cases[] = {
        {"plain", 1.5f, 0.5f, true, 1.5f, 0.5f},
        {"no radius", 0.0f, 0.5f, false, 0, 0},
        {"negative radius", -1.0f, 0.5f, false, 0, 0},
        {"NaN radius", kNoNumber, 0.5f, false, 0, 0},
        {"no strength", 1.0f, 0.0f, false, 0, 0},
        {"NaN strength", 1.0f, kNoNumber, false, 0, 0},
        {"huge", kInf, 1e9f, true, ContactShadow::kMaxRadius, 1.0f},
    };
    Scene scene;
    GameObject& object = scene.CreateObject("car");
    ContactShadow& shadow = object.AddComponent<ContactShadow>();
    for (const Case& c : cases) {
        shadow.radius = c.radius;
        shadow.strength = c.strength;
        const auto sample = SampleContactShadow(shadow, {0, 0, 0});
        ASSERT_EQ(sample.has_value(), c.shades) << c.what;
        if (!sample) continue;
        EXPECT_FLOAT_EQ(sample->radius, c.shownRadius) << c.what;
        EXPECT_FLOAT_EQ(sample->strength, c.shownStrength) << c.what;
    }
    shadow.radius = shadow.strength = 1.0f;
    shadow.SetEnabled(false);
    EXPECT_FALSE(SampleContactShadow(shadow, {}).has_value()) << "disabled";
}

// The sun's and the ambient's colours and amounts as typed, before they reach the shader.
TEST(SafeLinearColor, HoldsTypedColoursToBlackAndWhiteAndAmountsToNumbersFromZero) {
    // NaN and -2 become 0 and 7 becomes 1. The conversion to linear leaves 0 and 1 as they are, so
    // an exact comparison works.
    EXPECT_EQ(SafeLinearColor({kNoNumber, -2.0f, 7.0f}), glm::vec3(0.0f, 0.0f, 1.0f));
    // The sRGB curve: ((0.5 + 0.055) / 1.055) to the power 2.4 is about 0.214.
    EXPECT_FLOAT_EQ(SafeLinearColor(glm::vec3(0.5f)).g, 0.21404114f);
    // Unlike a light's range, an infinite amount falls to 0, not to a maximum.
    for (const float bad : {kNoNumber, -1.0f, kInf, -kInf}) EXPECT_EQ(SafeAmount(bad), 0.0f) << bad;
    EXPECT_EQ(SafeAmount(2.5f), 2.5f);
}

}  // namespace
}  // namespace engine
