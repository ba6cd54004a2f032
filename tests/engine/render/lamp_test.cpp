// The lit shader's lamps, contact shadows and colour space, drawn off-screen.
#include <gtest/gtest.h>

#include <limits>

#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/primitives.h"
#include "engine/render/camera.h"
#include "engine/render/color_space.h"
#include "engine/render/contact_shadow.h"
#include "engine/render/directional_light.h"
#include "engine/render/environment.h"
#include "engine/render/lit_shader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

using testing::Near;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A white floor (y = 0) seen from above, no sun; the ambient is set per test.
class LampTest : public testing::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        renderer.settings.fogDensity = 0.0f;
        GameObject& eye = scene.CreateObject("camera");
        eye.transform().SetPosition({0, 10, 0});
        eye.transform().LookAlong({0, -1, 0}, {0, 0, -1});
        camera = &eye.AddComponent<Camera>();
        GameObject& sun = scene.CreateObject("sun");
        sun.transform().LookAlong({0, -1, 0});
        sun.AddComponent<DirectionalLight>().intensity = 0.0f;
        GameObject& floor = scene.CreateObject("floor");
        floor.AddComponent<MeshFilter>().SetSharedMesh(primitives::MakePlane({20, 20}));
        surface = &floor.AddComponent<MeshRenderer>();
        SetAmbient(0.0f);
    }
    void SetAmbient(float srgb) {
        renderer.settings.ambientSky = renderer.settings.ambientGround = glm::vec3(srgb);
    }
    glm::ivec3 At(const glm::vec3& world) {
        return Pixel(glm::vec2(camera->WorldToScreenPoint(world, kViewport)));
    }
    template <class T>
    T& Add(const glm::vec3& position) {
        GameObject& object = scene.CreateObject("thing");
        object.transform().SetPosition(position);
        return object.AddComponent<T>();
    }

    Scene scene;
    Renderer renderer;
    Camera* camera = nullptr;
    MeshRenderer* surface = nullptr;
};

// A paint colour under exactly full light shows as typed, so it matches its button in the
// interface, dark colours (where a missing decode or encode shows most) included.
TEST_F(LampTest, AFullyLitColourShowsAsAuthored) {
    SetAmbient(1.0f);
    for (const glm::vec3 color : {glm::vec3(0.8f, 0.3f, 0.2f), glm::vec3(0.05f, 0.5f, 0.95f),
                                  glm::vec3(0.02f, 0.2f, 0.04f), glm::vec3(1.0f, 0.84f, 0.0f)}) {
        surface->color = glm::vec4(color, 1.0f);
        ASSERT_TRUE(renderer.Render(scene, kViewport)) << renderer.error();
        EXPECT_TRUE(Near(At({0, 0, 0}), Bytes(color), 1)) << color.r << "," << color.g;
    }
    // Half the light is half in linear: brighter than half the bytes.
    SetAmbient(LinearToSrgb(0.5f));
    surface->color = glm::vec4(1.0f);
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    EXPECT_TRUE(Near(At({0, 0, 0}), Bytes(glm::vec3(LinearToSrgb(0.5f))), 1));
}

TEST_F(LampTest, ALampLightsWithinItsRangeFadingOutAndADisabledOneNotAtAll) {
    PointLight& lamp = Add<PointLight>({0, 2, 0});
    lamp.color = glm::vec3(1.0f);
    lamp.intensity = 1.0f;
    lamp.range = 4.0f;
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    const glm::ivec3 under = At({0, 0, 0});
    const glm::ivec3 aside = At({2.5f, 0, 0});
    const glm::ivec3 beyond = At({4.5f, 0, 0});
    // Straight under it: (1 - (2 / 4)^2)^2 of its light, facing it head-on.
    EXPECT_TRUE(Near(under, Shown(glm::vec3(1.0f), 0.5625f), 2));
    EXPECT_LT(aside.r, under.r);
    EXPECT_GT(aside.r, 0);
    EXPECT_TRUE(Near(beyond, glm::ivec3(0)));

    lamp.SetEnabled(false);
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    EXPECT_TRUE(Near(At({0, 0, 0}), glm::ivec3(0)));
}

TEST_F(LampTest, OnlyTheLampsNearestTheCameraLight) {
    // Five lamps in a row, the one nearest the camera (at x = 0) last: it is the one left out
    // when it is the farthest.
    for (int i = 1; i <= LitShader::kMaxPointLights + 1; ++i) {
        PointLight& lamp = Add<PointLight>({static_cast<float>(i) * 1.8f - 6.0f, 0.5f, 0});
        lamp.range = 0.9f;
    }
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    for (int i = 1; i <= LitShader::kMaxPointLights + 1; ++i) {
        const glm::ivec3 under = At({static_cast<float>(i) * 1.8f - 6.0f, 0, 0});
        if (i == 1)
            EXPECT_TRUE(Near(under, glm::ivec3(0))) << "the farthest lamp " << i;
        else
            EXPECT_GT(under.r, 20) << "lamp " << i;
    }
}

TEST_F(LampTest, AContactShadowDarkensTheFloorUnderItsObjectAndADisabledOneNot) {
    SetAmbient(1.0f);
    ContactShadow& shadow = Add<ContactShadow>({0, 0, 0});
    shadow.radius = 1.0f;
    shadow.strength = 0.6f;
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    // The pixel lies up to a pixel (0.2 m) off the middle, where the patch is a shade lighter.
    EXPECT_TRUE(Near(At({0, 0, 0}), Shown(glm::vec3(1.0f), 0.4f), 4));
    EXPECT_TRUE(Near(At({2, 0, 0}), glm::ivec3(255)));
    shadow.SetEnabled(false);
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    EXPECT_TRUE(Near(At({0, 0, 0}), glm::ivec3(255)));
}

// Values a designer may type: refused ones leave the picture as without the component, huge
// ones are held to a maximum; none breaks the frame.
TEST_F(LampTest, OutlandishValuesLeaveTheFrameWhole) {
    SetAmbient(0.5f);
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    const glm::ivec3 plain = At({0, 0, 0});
    struct Case {
        const char* what;
        float intensity, range, radius, strength;
        bool changes;
    };
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, false},
        {"negative", -1, -5, -1, -1, false},
        {"NaN", kNaN, kNaN, kNaN, kNaN, false},
        {"huge", 1e30f, 1e30f, 1e30f, 1e30f, true},
    };
    for (const Case& c : cases) {
        PointLight& lamp = Add<PointLight>({0, 1, 0});
        lamp.intensity = c.intensity;
        lamp.range = c.range;
        ContactShadow& shadow = Add<ContactShadow>({0, 0, 0});
        shadow.radius = c.radius;
        shadow.strength = c.strength;
        ASSERT_TRUE(renderer.Render(scene, kViewport)) << c.what;
        EXPECT_EQ(!Near(At({0, 0, 0}), plain, 2), c.changes) << c.what;
        lamp.gameObject().SetActive(false);
        shadow.gameObject().SetActive(false);
    }
}

TEST_F(LampTest, AnEnvironmentInTheSceneReplacesTheSettingsAmbient) {
    SetAmbient(0.2f);
    Environment& environment = Add<Environment>({0, 0, 0});
    environment.ambientSky = environment.ambientGround = glm::vec3(0.7f);
    environment.fogDensity = 0.0f;
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    EXPECT_TRUE(Near(At({0, 0, 0}), Bytes(glm::vec3(0.7f)), 1));
    environment.SetEnabled(false);
    ASSERT_TRUE(renderer.Render(scene, kViewport));
    EXPECT_TRUE(Near(At({0, 0, 0}), Bytes(glm::vec3(0.2f)), 1));
}

}  // namespace
}  // namespace engine
