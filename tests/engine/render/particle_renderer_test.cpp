// Particles as the game draws them: a burst in front of the camera colours pixels around the
// middle of the frame in one draw, and a scene without live particles draws nothing.
#include "engine/fx/particle_renderer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

class ParticleRendererTest : public testing::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        random::Seed(3);
        camera = &scene.CreateObject("Camera").AddComponent<Camera>();
        camera->transform().SetPosition({0.0f, 0.0f, 5.0f});  // looking down -z at the origin
        sparks = &scene.CreateObject("Sparks").AddComponent<ParticleSystem>();
        sparks->startSpeed = 0.0f;
        sparks->startSize = 1.5f;
        sparks->startColor = sparks->endColor = {1.0f, 0.1f, 0.0f, 1.0f};
        sparks->bursts = {{0.0f, 20}};
        renderer.settings.clearColor = {0.0f, 0.0f, 1.0f};
        renderer.settings.fogDensity = 0.0f;
    }
    void TearDown() override {
        renderer.ReleaseGpuResources();
        GlWindowTest::TearDown();
    }
    // Pixels of the frame that are more red than the blue sky.
    int RedPixels() {
        int red = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (Pixel(x, y).r > 128) ++red;
        return red;
    }

    Scene scene;
    Renderer renderer;
    ParticleRenderer particles;
    Camera* camera = nullptr;
    ParticleSystem* sparks = nullptr;
};

TEST_F(ParticleRendererTest, ABurstDrawsInOneCallAndNothingWithoutParticles) {
    ASSERT_TRUE(renderer.Render(scene, *camera, kViewport));
    ASSERT_TRUE(particles.Draw(scene, *camera, kViewport)) << particles.error();
    EXPECT_EQ(particles.stats().drawCalls, 0);
    EXPECT_EQ(RedPixels(), 0);

    sparks->Play();
    ASSERT_TRUE(renderer.Render(scene, *camera, kViewport));
    ASSERT_TRUE(particles.Draw(scene, *camera, kViewport)) << particles.error();
    EXPECT_EQ(particles.stats().drawCalls, 1);
    EXPECT_EQ(particles.stats().particlesDrawn, 20);
    EXPECT_GT(Pixel(kWidth / 2, kHeight / 2).r, 128);
    EXPECT_LT(Pixel(2, 2).r, 128);  // a dot of 1.5 m at 5 m does not fill the frame
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ParticleRendererTest, InstancesFadeAndShrinkWithAgeAndFollowALocalSystem) {
    sparks->startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    sparks->endColor = {0.0f, 0.0f, 0.0f, 0.0f};
    sparks->startSize = 2.0f;
    sparks->endSize = 0.0f;
    sparks->simulationSpace = SimulationSpace::Local;
    sparks->transform().SetPosition({3.0f, 0.0f, 0.0f});
    Particle half;
    half.startLifetime = 2.0f;
    half.remainingLifetime = 1.0f;
    sparks->SetParticles(std::span<const Particle>(&half, 1));
    ParticleInstance out[2];
    ASSERT_EQ(WriteParticleInstances(*sparks, out), 1u);
    EXPECT_FLOAT_EQ(out[0].x, 3.0f);
    EXPECT_FLOAT_EQ(out[0].size, 1.0f);
    EXPECT_FLOAT_EQ(out[0].color.a, 0.5f);
}

}  // namespace
}  // namespace engine
