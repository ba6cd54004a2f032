// The presentation helpers on tiny scene files: the guide arrow's flags, its distance rule and
// its turn; the billboard that looks the way the camera looks; particles pulled to the worker.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/business/point_towards.h"
#include "game/characters/face_camera.h"
#include "game/characters/particle_to_target.h"
#include "game/game_types.h"
#include "game/garage/garage_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// Writes a scene as JSON into a test data folder and loads it through the real scene loader, so
// the helpers get their references and settings as they would from a scene file. The derived
// fixtures load their scene in SetUp, while the billboard tests load one each.
class PresentationTest : public engine::testing::SceneFixture {
protected:
    void Load(const std::string& json) {
        // Must come before the load, because the JSON names game components that the loader has to
        // find by type name.
        RegisterGameTypes();
        files.Write("scenes/scene.json", json);
        engine::SceneLoader(scene, root).LoadScene("scenes/scene.json");
    }

    /// Degrees between two directions.
    static float AngleBetween(glm::vec3 a, glm::vec3 b) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp below. Neither direction may have zero length, since normalizing it
        // would give NaN as well.
        const float c = glm::dot(glm::normalize(a), glm::normalize(b));
        return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
    }

    engine::testing::DataFolder files{"presentation"};
    // Refers into the folder object above and must stay declared after it, as members are
    // initialized in declaration order.
    const std::filesystem::path& root = files.root();
};

// ---- Guide arrow ----

class PointTowardsTest : public PresentationTest {
protected:
    // The model starts inactive, so a test that sees it shown knows the arrow switched it on. The
    // arrow faces -Z and the target lies 10 units along +X, which is 90 degrees to the right and
    // well beyond the minimum distance.
    void SetUp() override {
        Load(R"({"objects": [
          {"name": "Arrow", "components": {"PointTowards": {"model": "model", "RotationSpeed": 25}},
           "children": [{"id": "model", "name": "Model", "active": false}]},
          {"id": "target", "name": "Target", "transform": {"position": [10, 0, 0]}}
        ]})");
        arrow = Object("Arrow").GetComponent<PointTowards>();
        StepPhysics(1);
    }
    // Reads the model object's own active flag, while IsVisible asks the arrow. Checking both
    // catches the two drifting apart.
    bool ModelShown() { return Object("Arrow/Model").activeSelf(); }
    void MoveTarget(glm::vec3 p) { Object("Target").transform().SetPosition(p); }
    glm::vec3 Forward() { return Object("Arrow").transform().forward(); }

    PointTowards* arrow = nullptr;
};

TEST_F(PointTowardsTest, ShownOnlyBeyondMinDistance) {
    struct Case {
        float x;
        bool shown;
    };
    // The default MinDistance of 2: exactly 2 hides, slightly farther shows.
    const Case cases[] = {
        {0.0f, false}, {1.0f, false}, {2.0f, false}, {2.01f, true}, {10.0f, true}};
    for (const Case& c : cases) {
        MoveTarget({c.x, 0, 0});
        // Setting a target shows the arrow whatever the distance; the distance rule is applied
        // only in the next physics step. At x = 1 it is therefore visible here and hidden one step
        // later.
        arrow->SetTarget(&Object("Target"));
        EXPECT_TRUE(arrow->IsVisible()) << "SetTarget shows at once, at " << c.x;
        EXPECT_TRUE(ModelShown());
        StepPhysics(1);
        EXPECT_EQ(arrow->IsVisible(), c.shown) << "at " << c.x;
        EXPECT_EQ(ModelShown(), c.shown) << "at " << c.x;
        if (!c.shown) {
            // No Show or SetTarget follows, so a hidden arrow must go on checking its distance in
            // each step.
            MoveTarget({10, 0, 0});  // walks away: the step shows it again by itself
            StepPhysics(1);
            EXPECT_TRUE(ModelShown()) << "from " << c.x;
        }
    }
}

TEST_F(PointTowardsTest, EnabledAndVisibleAreSeparateFlags) {
    arrow->Disable();
    arrow->Show();
    EXPECT_FALSE(ModelShown()) << "Show on a disabled arrow does nothing";
    arrow->SetTarget(&Object("Target"));
    EXPECT_EQ(arrow->Target, &Object("Target")) << "the target is kept";
    EXPECT_FALSE(ModelShown());
    StepPhysics(3);
    EXPECT_FALSE(ModelShown()) << "a disabled arrow's step does nothing";
    // Still facing -Z after three steps, so disabling stops the turning as well as the display.
    EXPECT_NEAR(AngleBetween(Forward(), {0, 0, -1}), 0.0f, 1e-3f);

    // Shows the model at once, before any step, and the target set while disabled is now in use.
    arrow->Enable();
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_TRUE(ModelShown());
    StepPhysics(1);
    EXPECT_GT(AngleBetween(Forward(), {0, 0, -1}), 1.0f) << "turning again";

    arrow->ResetTarget();
    EXPECT_FALSE(ModelShown());
    EXPECT_FALSE(arrow->Target);
    StepPhysics(3);
    EXPECT_FALSE(ModelShown()) << "stays hidden without a target";

    arrow->Disable();
    // Disabling and enabling does not consult the target, unlike the steps above, which left the
    // arrow hidden without one.
    arrow->Enable();
    EXPECT_TRUE(ModelShown()) << "Enable shows even with no target";
    arrow->Disable();
    EXPECT_FALSE(arrow->IsVisible());
}

// The share closed per step is RotationSpeed times the step length, limited to 0..1. At 25 it is
// 0.5, so 90 degrees go to 45, 22.5 and 11.25. At 1000 the product is 20 and counts as 1, so the
// arrow lands on the bearing without overshooting; at -5 it counts as 0 and the arrow does not
// turn away.
TEST_F(PointTowardsTest, TurnsAFixedShareOfTheRemainingAngleEachStep) {
    struct Case {
        float rotationSpeed;
        std::vector<float> anglesAfterSteps;  // degrees to the target's bearing
    };
    // A physics step of 0.02 s: 25/s closes half the angle per step, 50/s and more all of it.
    const Case cases[] = {
        {25.0f, {45.0f, 22.5f, 11.25f}}, {50.0f, {0.0f, 0.0f}}, {1000.0f, {0.0f}},
        {0.0f, {90.0f, 90.0f}},          {-5.0f, {90.0f}},
    };
    for (const Case& c : cases) {
        // Each case starts again from -Z; otherwise it would inherit the angle the case before it
        // reached.
        Object("Arrow").transform().SetRotation(glm::quat(1, 0, 0, 0));
        arrow->RotationSpeed = c.rotationSpeed;
        arrow->SetTarget(&Object("Target"));  // 90 degrees to the right
        for (float expected : c.anglesAfterSteps) {
            StepPhysics(1);
            EXPECT_NEAR(AngleBetween(Forward(), {1, 0, 0}), expected, 0.05f)
                << "RotationSpeed " << c.rotationSpeed;
        }
        EXPECT_TRUE(ModelShown());
    }
}

TEST_F(PointTowardsTest, AnUprightArrowStaysUpright) {
    // 50 times 0.02 s is a full share, so a single step completes the turn and the checks need no
    // waiting.
    arrow->RotationSpeed = 50.0f;
    MoveTarget({5, 5, 0});  // up and to the right
    arrow->SetTarget(&Object("Target"));
    StepPhysics(1);
    const engine::Transform& t = Object("Arrow").transform();
    EXPECT_NEAR(AngleBetween(t.up(), {0, 1, 0}), 0.0f, 0.05f) << "no pitch toward the target";
    EXPECT_NEAR(AngleBetween(t.forward(), {1, 0, 0}), 0.0f, 0.05f) << "the horizontal bearing";

    // Straight above there is no bearing: shown, and not turned into a broken rotation.
    MoveTarget({0, 10, 0});
    // The horizontal offset is zero here, and normalizing it would give NaN. The arrow has to skip
    // the turn and keep the +X bearing from the step before.
    StepPhysics(1);
    // The target is 10 units up but 0 away on the ground, so being shown means that height counts
    // toward the minimum distance although it is ignored for the bearing.
    EXPECT_TRUE(ModelShown());
    const glm::quat r = t.rotation();
    EXPECT_TRUE(std::isfinite(r.w) && std::isfinite(r.x) && std::isfinite(r.y) &&
                std::isfinite(r.z));
    EXPECT_NEAR(AngleBetween(t.forward(), {1, 0, 0}), 0.0f, 0.05f);
}

// ---- Billboard ----

TEST_F(PresentationTest, BillboardLooksTheWayTheCameraLooks) {
    Load(R"({"objects": [
      {"name": "Camera", "transform": {"position": [8, 6, 8], "rotation": [-30, 45, 0]},
       "components": {"Camera": {}}},
      {"name": "Label", "transform": {"position": [0, 1, 0]}, "components": {"FaceCamera": {}}}
    ]})");
    StepFrames(1);
    engine::Transform& camera = Object("Camera").transform();
    const engine::Transform& label = Object("Label").transform();
    EXPECT_NEAR(AngleBetween(label.forward(), camera.forward()), 0.0f, 0.05f);
    // The two up directions agree because this camera has pitch and yaw but no roll.
    EXPECT_NEAR(AngleBetween(label.up(), camera.up()), 0.0f, 0.05f) << "world up as up";
    // The camera looks 30 degrees down while the label lies about 24 degrees below it, so the two
    // directions differ by about 6 degrees. That gap is what tells copying the view direction from
    // aiming at the camera.
    EXPECT_GT(AngleBetween(label.forward(), label.position() - camera.position()), 1.0f)
        << "not turned toward the camera's position";

    // Only the rotation changes. A billboard that worked from the camera's position would not
    // notice.
    camera.SetRotation(glm::quat(glm::radians(glm::vec3(0, -120, 0))));
    StepFrames(1);
    EXPECT_NEAR(AngleBetween(label.forward(), camera.forward()), 0.0f, 0.05f) << "follows";
}

TEST_F(PresentationTest, BillboardWithoutACameraStaysAsItIs) {
    Load(R"({"objects": [
      {"name": "Label", "transform": {"rotation": [0, 30, 0]}, "components": {"FaceCamera": {}}}
    ]})");
    const glm::quat before = Object("Label").transform().rotation();
    StepFrames(2);
    // Exact equality, with no tolerance: without a camera the rotation must not even be recomputed
    // to nearly the same value.
    EXPECT_EQ(Object("Label").transform().rotation(), before);
}

// ---- Particles to the worker ----

class ParticleToTargetTest : public PresentationTest {
protected:
    // The manager names the worker, and the decoy stands in the scene as a wrong target. The local
    // effect is moved, turned and scaled so that mixing up local and world space shows in the
    // numbers. Emission rate and gravity are zero, so particles come only from the tests and
    // nothing but the helper pulls them. The raised particle limit leaves room for the buffer
    // test.
    void SetUp() override {
        Load(R"({"objects": [
          {"name": "Manager", "components": {"GarageManager": {"mainCharacter": "worker"}}},
          {"id": "worker", "name": "Worker", "transform": {"position": [20, 0, 4]},
           "components": {"Character": {}, "GarageCharacter": {}}},
          {"id": "decoy", "name": "Decoy", "transform": {"position": [0, 50, 0]}},
          {"name": "Local", "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0], "scale": 2},
           "components": {"ParticleSystem": {"simulationSpace": "Local", "rateOverTime": 0,
                                             "gravity": [0, 0, 0], "maxParticles": 2000},
                          "ParticleToTarget": {"Target": "decoy"}}},
          {"name": "World", "transform": {"position": [-10, 0, 0]},
           "components": {"ParticleSystem": {"rateOverTime": 0, "gravity": [0, 0, 0]},
                          "ParticleToTarget": {}}},
          {"name": "Bare", "components": {"ParticleToTarget": {}}}
        ]})");
        StepFrames(1);
    }
    // Dereferences the lookup directly, so the path must name an object that has the component.
    ParticleToTarget& Mover(const char* path) {
        return *Object(path).GetComponent<ParticleToTarget>();
    }
    engine::ParticleSystem& Effect(const char* path) {
        return *Object(path).GetComponent<engine::ParticleSystem>();
    }
    static engine::Particle At(glm::vec3 p, float remaining, float start) {
        engine::Particle particle;
        particle.position = p;
        particle.remainingLifetime = remaining;
        particle.startLifetime = start;
        return particle;
    }
};

TEST_F(ParticleToTargetTest, PlaysAndAlwaysTargetsTheWorker) {
    EXPECT_EQ(Mover("Local").Target, &Object("Worker")) << "the scene's target is replaced";
    EXPECT_EQ(Mover("World").Target, &Object("Worker"));
    // Emitting means the effect is playing; its rate of zero still produces no particles.
    EXPECT_TRUE(Effect("Local").isEmitting());
    EXPECT_FALSE(Mover("Bare").enabled()) << "no effect: switched off";
}

// The expected place is worker - (worker - a) * share, where share is remaining over start
// lifetime, limited to 0..1. For the local effect the point (1, 2, 3) is (16, 4, -2) in the world,
// so at share 0.5 it ends midway to the worker at (20, 0, 4), which is (18, 2, 1).
TEST_F(ParticleToTargetTest, ParticlesSitAtTheirShareOfLifeFromTheTarget) {
    const glm::vec3 worker(20, 0, 4);
    struct Case {
        float remaining, start;
        float share;  // of the way from the worker out to the particle
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f},     // newborn: not moved
        {0.5f, 1.0f, 0.5f},     // half its life left: half way
        {0.25f, 2.0f, 0.125f},  // nearly done: nearly on the worker
        {1e-6f, 1.0f, 1e-6f},
        {3.0f, 1.0f, 1.0f},  // more left than it started with: not pushed past its place
        {0.5f, 0.0f, 0.0f},  // born without a lifetime: on the worker
    };
    for (const char* path : {"Local", "World"}) {
        engine::ParticleSystem& effect = Effect(path);
        const engine::Transform& space = effect.transform();
        const bool local = effect.simulationSpace == engine::SimulationSpace::Local;
        const glm::vec3 place(1, 2, 3);  // in the effect's simulation space
        // Taken before the update, since the expected place is measured from where the particle
        // was.
        const glm::vec3 a = local ? space.TransformPoint(place) : place;
        std::vector<engine::Particle> particles;
        for (const Case& c : cases) particles.push_back(At(place, c.remaining, c.start));
        effect.SetParticles(particles);

        // Called directly and just once. A stepped frame would also age the particles, and a
        // second call would apply the share again to places already moved.
        Mover(path).Update();
        // An assertion that stops the test, because the loop below indexes the particles by case.
        ASSERT_EQ(effect.particleCount(), int(std::size(cases))) << path;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const glm::vec3 p = effect.Particles()[i].position;
            const glm::vec3 world = local ? space.TransformPoint(p) : p;
            const glm::vec3 expected = worker - (worker - a) * cases[i].share;
            EXPECT_NEAR(glm::distance(world, expected), 0.0f, 1e-3f)
                << path << " case " << i << ", share " << cases[i].share;
        }
    }
}

TEST_F(ParticleToTargetTest, PastTheBufferTheRestLiveOnUnmoved) {
    engine::ParticleSystem& effect = Effect("Local");
    const int live = ParticleToTarget::kBufferSize + 500;
    // All are at half life and away from the worker, so each one the helper handles has to move.
    std::vector<engine::Particle> particles(std::size_t(live), At({1, 0, 0}, 0.5f, 1.0f));
    effect.SetParticles(particles);
    Mover("Local").Update();
    ASSERT_EQ(effect.particleCount(), live) << "none lost";
    const auto moved = effect.Particles();
    EXPECT_NE(moved[0].position, glm::vec3(1, 0, 0));
    // The last index inside the buffer; the next one is the first left alone. The pair catches a
    // limit that is off by one either way.
    EXPECT_NE(moved[ParticleToTarget::kBufferSize - 1].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(moved[ParticleToTarget::kBufferSize].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(moved[std::size_t(live - 1)].position, glm::vec3(1, 0, 0));
}

TEST_F(ParticleToTargetTest, FollowsTheWorkerOverFrames) {
    engine::ParticleSystem& effect = Effect("World");
    // One second of life and no speed of their own, so any movement comes from the pull.
    effect.startLifetime = 1.0f;
    effect.startSpeed = 0.0f;
    effect.Emit(20);
    StepFrames(30);  // half their lives
    // Moves the worker 30 units from the effect halfway through, so particles still drawn to the
    // old place would end far away.
    Object("Worker").transform().SetPosition({-10, 0, 30});
    // Stops just short of the full lifetime, while the particles still exist and their share is
    // close to zero.
    StepFrames(29);
    // Without live particles the loop below would pass without checking anything.
    ASSERT_GT(effect.particleCount(), 0);
    const glm::vec3 worker = Object("Worker").transform().position();  // it falls meanwhile
    // Shows that the worker is far from where the particles began, so being near it cannot come
    // from staying put.
    EXPECT_GT(glm::distance(worker, glm::vec3(-10, 0, 0)), 25.0f);
    for (const engine::Particle& p : effect.Particles())
        EXPECT_LT(glm::distance(p.position, worker), 1.5f)
            << "near the end of their lives, near where the worker is now";
}

}  // namespace
}  // namespace garage
