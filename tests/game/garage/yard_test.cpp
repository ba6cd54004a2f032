// The yard as the game loads it from scenes/yard.json: its shape, and the ball-throwing demo
// played on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/input/input.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/game_types.h"
#include "game/garage/developer_tools.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

class YardTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        loader.LoadScene("scenes/yard.json");
        scene.FlushDestroyed();
        body = engine::FindObjectByPath(scene, "Car/Body");
        tools = engine::FindObjectByPath(scene, "Demo Controls")->GetComponent<DeveloperTools>();
        ASSERT_NE(body, nullptr);
        // In the game the chunk set-up runs on a thread and is ready long before a ball can
        // arrive; frames here take microseconds, so it runs inline to keep the test exact.
        body->GetComponent<MeshDeformer::MeshDeformer>()->useThreading = false;
        StepFrames(2);  // the deformer takes its own copy of the mesh when it starts
    }

    // Largest distance of a vertex of the drawn body from where the shared, undented mesh has it.
    float DeepestDent() const {
        const engine::MeshFilter& filter = *body->GetComponent<engine::MeshFilter>();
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

    engine::AssetLibrary assets{GARAGE_SOURCE_DIR};
    engine::SceneLoader loader{scene, GARAGE_SOURCE_DIR, &assets};
    engine::GameObject* body = nullptr;
    DeveloperTools* tools = nullptr;
};

TEST_F(YardTest, HoldsTheLotsInUnlockOrderTheBayTheCarAndWhatLightsAndFilmsIt) {
    for (int i = 1; i <= 4; ++i)
        EXPECT_NE(engine::FindObjectByPath(scene, "Parking Lots/Parking Lot " + std::to_string(i)),
                  nullptr)
            << i;
    EXPECT_NE(engine::FindObjectByPath(scene, "Garage/Garage Bay 1"), nullptr);
    EXPECT_NE(engine::FindObjectByPath(scene, "Ground"), nullptr);
    ASSERT_NE(body->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_EQ(body->transform().parent()->gameObject().name(), "Car");
    // The body, four wheels, two bumpers and the spoiler (put away until a bay fits it).
    EXPECT_EQ(body->transform().parent()->childCount(), 8u);
    EXPECT_NE(engine::Camera::FindMain(scene), nullptr);
    EXPECT_NE(engine::FindObjectByPath(scene, "Sun")->GetComponent<engine::DirectionalLight>(),
              nullptr);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->deformer.get(), body->GetComponent<MeshDeformer::MeshDeformer>());
}

TEST_F(YardTest, SpaceThrowsABallThatDentsTheBodyAndRPutsItBack) {
    ASSERT_EQ(DeepestDent(), 0.0f);
    Tap(engine::Key::Space);  // the throwing keys wait for the developer tools
    EXPECT_EQ(tools->ballsThrown(), 0);
    Tap(engine::Key::F1);
    ASSERT_TRUE(tools->developerTools);
    Tap(engine::Key::Space);
    EXPECT_EQ(tools->ballsThrown(), 1);
    StepFrames(90);  // a second and a half: the ball has long arrived
    const float dent = DeepestDent();
    EXPECT_GT(dent, 0.1f);

    Tap(engine::Key::R);
    StepFrames(1);  // the deformer writes the restore back in its next Update
    EXPECT_LT(DeepestDent(), 0.25f * dent);
}

TEST_F(YardTest, BallsAreGoneAfterTheirLifetime) {
    tools->ThrowBall();
    ASSERT_NE(scene.Find("Ball"), nullptr);
    StepFrames(static_cast<int>(tools->ballLifetime * 60.0f) + 5);
    EXPECT_EQ(scene.Find("Ball"), nullptr);
}

}  // namespace
}  // namespace garage
