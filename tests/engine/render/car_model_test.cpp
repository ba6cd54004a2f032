// The yard's car as the game draws it: loaded from assets/models/car.gltf, built into a scene
// and rendered from the side, it stands on its wheels with each part in its own colour. The
// pictures are left in the test's folder (car_model_side.png, car_model_front.png) to be looked
// at.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <string>

#include "engine/app/screenshot.h"
#include "engine/assets/asset_library.h"
#include "engine/assets/model_builder.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

// The repository's root, found from this file's place in it.
std::filesystem::path DataRoot() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

class CarModelRender : public testing::GlWindowTest {
protected:
    static constexpr int kW = 480, kH = 300;

    void SetUp() override {
        GlWindowTest::SetUp();
        // A picture larger than the test window: an off-screen framebuffer of its own.
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kW, kH);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

        GameObject& sun = scene.CreateObject("Sun");
        sun.transform().LookAlong(glm::normalize(glm::vec3(-0.5f, -1.0f, -0.3f)));
        sun.AddComponent<DirectionalLight>().intensity = 0.9f;
        camera = &scene.CreateObject("Camera").AddComponent<Camera>();
        camera->fieldOfView = 40.0f;
        car = &BuildModel(scene, *library.Model("assets/models/car.gltf"), nullptr, "Car");
        renderer.settings.fogDensity = 0.0f;
    }
    void TearDown() override {
        renderer.ReleaseGpuResources();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, rbo_);
        glDeleteFramebuffers(1, &fbo_);
        GlWindowTest::TearDown();
    }

    void Look(const glm::vec3& from, const glm::vec3& at, const std::string& png) {
        camera->transform().SetPosition(from);
        camera->transform().LookAt(at);
        ASSERT_TRUE(renderer.Render(scene, {kW, kH})) << renderer.error();
        std::string error;
        EXPECT_TRUE(WriteFramebufferPng(png, kW, kH, error)) << error;
    }
    // The colour where a point of the car shows.
    glm::ivec3 At(const glm::vec3& world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world, {kW, kH});
        std::array<unsigned char, 4> p{};
        glReadPixels(static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, p.data());
        return {p[0], p[1], p[2]};
    }
    glm::vec3 WorldOf(const char* node) const {
        for (Transform* t : car->transform().children())
            if (t->gameObject().name() == node) return t->position();
        ADD_FAILURE() << "no node " << node;
        return {};
    }

    AssetLibrary library{DataRoot()};
    Scene scene;
    Renderer renderer;
    Camera* camera = nullptr;
    GameObject* car = nullptr;
    unsigned int fbo_ = 0, rbo_[2] = {0, 0};
};

TEST_F(CarModelRender, FromTheSideItStandsOnItsWheelsInPaintGlassAndRubber) {
    // From the car's right (+x), level with its middle.
    Look({7.5f, 0.8f, 0.0f}, {0.0f, 0.7f, 0.0f}, "car_model_side.png");
    const glm::ivec3 sky = glm::ivec3(glm::round(renderer.settings.clearColor * 255.0f));

    const glm::ivec3 door = At({0.95f, 0.65f, 0.3f});
    EXPECT_GT(door.r, 2 * door.g) << "the door is red paint";
    // Glass is dark and takes the light's highlight: grey, not red.
    const glm::ivec3 window = At({0.95f, 1.15f, 0.2f});
    EXPECT_LT(std::abs(window.r - window.g), 40) << "the side window is glass";
    const glm::vec3 hub = WorldOf("Wheel FR") + glm::vec3(0.12f, 0.05f, 0.0f);
    const glm::ivec3 rim = At(hub);
    EXPECT_GT(rim.g, 100) << "the rim's silver hub shows in the middle of the wheel";
    const glm::ivec3 tyre = At(WorldOf("Wheel BR") + glm::vec3(0.12f, -0.3f, 0.0f));
    EXPECT_LT(tyre.g, 60) << "the tyre is dark";
    EXPECT_TRUE(testing::Near(At({0.0f, 1.6f, 0.0f}), sky)) << "nothing above the roof";
    EXPECT_TRUE(testing::Near(At({0.9f, 0.5f, 2.4f}), sky)) << "nothing behind the bumper";
}

TEST_F(CarModelRender, ItsLampsGlowWhiteInFrontAndRedBehind) {
    Look({3.2f, 1.9f, -6.5f}, {0.0f, 0.6f, 0.0f}, "car_model_front.png");
    const glm::ivec3 head = At({-0.6f, 0.58f, -2.1f});
    EXPECT_GT(head.g, 150) << "a bright headlight in the shade";
    EXPECT_GT(head.b, 120);
    Look({-3.5f, 2.4f, 6.5f}, {0.0f, 0.6f, 0.0f}, "car_model_back.png");
    const glm::ivec3 tail = At({0.6f, 0.66f, 2.1f});
    EXPECT_GT(tail.r, 110) << "a red tail light";
    EXPECT_GT(tail.r, 3 * tail.g);
}

}  // namespace
}  // namespace engine
