#include "game/garage/demo_yard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/app/input.h"
#include "engine/mesh/mesh_filter.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

class DemoYardTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        // In the game the chunk set-up runs on a thread and is ready long before a ball can
        // arrive; frames here take microseconds, so it runs inline to keep the test exact.
        yard.deformer->useThreading = false;
        StepFrames(2);  // the deformer takes its own copy of the mesh when it starts
    }

    // Largest distance of a vertex of the drawn body from where the shared, undented mesh has it.
    float DeepestDent() const {
        const engine::MeshFilter& filter = *yard.body->GetComponent<engine::MeshFilter>();
        const auto& now = filter.drawnMesh()->vertices();
        const auto& base = filter.sharedMesh()->vertices();
        float deepest = 0.0f;
        for (std::size_t i = 0; i < now.size(); ++i)
            deepest = std::max(deepest, glm::distance(now[i], base[i]));
        return deepest;
    }

    void Tap(engine::Key key) {
        engine::Input::Of(scene).Press(key);
        StepFrames(1);
        engine::Input::Of(scene).Release(key);
    }

    DemoYard yard = BuildDemoYard(scene);
};

TEST_F(DemoYardTest, SpaceThrowsABallThatDentsTheBodyAndRPutsItBack) {
    ASSERT_EQ(DeepestDent(), 0.0f);
    Tap(engine::Key::Space);
    EXPECT_EQ(yard.controls->ballsThrown(), 1);
    StepFrames(90);  // a second and a half: the ball has long arrived
    const float dent = DeepestDent();
    EXPECT_GT(dent, 0.1f);

    Tap(engine::Key::R);
    EXPECT_LT(DeepestDent(), 0.25f * dent);
}

TEST_F(DemoYardTest, BallsAreGoneAfterTheirLifetime) {
    yard.controls->ThrowBall();
    ASSERT_NE(scene.Find("Ball"), nullptr);
    StepFrames(static_cast<int>(yard.controls->ballLifetime * 60.0f) + 5);
    EXPECT_EQ(scene.Find("Ball"), nullptr);
}

}  // namespace
}  // namespace garage
