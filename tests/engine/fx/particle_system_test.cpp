// Particle emitters as a scene runs them: how many are born (rate, bursts, the cap), when they
// die, reading and writing the live ones, and that a warmed-up emitter never grows its array.
#include "engine/fx/particle_system.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public testing::SceneFixture {
protected:
    ParticleSystem& Make(float lifetime = 10.0f) {
        random::Seed(1);
        auto& p = scene.CreateObject("Sparks").AddComponent<ParticleSystem>();
        p.startLifetime = lifetime;
        p.gravity = glm::vec3(0.0f);
        return p;
    }
};

TEST_F(ParticleSystemTest, BirthsFollowRateBurstsAndTheCap) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        bool looping;
        int maxParticles;
        int frames;  // of 1/60 s
        int expected;
    };
    const Case cases[] = {
        {"rate alone, one second", 30.0f, {}, false, 200, 60, 30},
        {"rate stops with a one-shot cycle", 30.0f, {}, false, 200, 120, 30},
        {"rate goes on when looping", 30.0f, {}, true, 200, 120, 60},
        {"a burst at 0 and one later", 0.0f, {{0.0f, 12}, {0.5f, 5}}, false, 200, 60, 17},
        {"a burst not yet due", 0.0f, {{0.0f, 12}, {0.5f, 5}}, false, 200, 20, 12},
        {"looping bursts again each cycle", 0.0f, {{0.0f, 4}}, true, 200, 150, 12},
        {"the cap drops the rest", 0.0f, {{0.0f, 50}}, false, 20, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& p = Make();
        p.rateOverTime = c.rate;
        p.bursts = c.bursts;
        p.looping = c.looping;
        p.maxParticles = c.maxParticles;
        p.Play();
        StepFrames(c.frames);
        EXPECT_EQ(p.particleCount(), c.expected);
        scene.Destroy(&p.gameObject());
        scene.FlushDestroyed();
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetimeAndPlayingEndsWithThem) {
    ParticleSystem& p = Make(0.5f);
    p.bursts = {{0.0f, 8}};
    p.duration = 0.1f;
    p.Play();
    EXPECT_EQ(p.particleCount(), 8);
    StepFrames(27);  // 0.45 s
    EXPECT_EQ(p.particleCount(), 8);
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_FALSE(p.isEmitting());
    StepFrames(4);  // past 0.5 s
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(ParticleSystemTest, StopEndsBirthsButLetsTheLivingFlyOn) {
    ParticleSystem& p = Make(1.0f);
    p.rateOverTime = 60.0f;
    p.looping = true;
    p.Play();
    StepFrames(30);
    const int born = p.particlesEmitted();
    p.Stop();
    StepFrames(30);
    EXPECT_EQ(p.particlesEmitted(), born);
    EXPECT_GT(p.particleCount(), 0);
    StepFrames(40);
    EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongTheConeAtTheirSpeedAndFallWithGravity) {
    ParticleSystem& p = Make();
    p.transform().SetPosition({1.0f, 2.0f, 3.0f});
    p.coneAngle = 0.0f;
    p.startSpeed = 6.0f;
    p.gravity = {0.0f, -10.0f, 0.0f};
    p.Emit(1);
    StepFrames(30);  // 0.5 s: up 3 m by speed, down 1.25 m-ish by gravity (frame steps)
    ASSERT_EQ(p.particleCount(), 1);
    const Particle q = p.Particles()[0];
    EXPECT_NEAR(q.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(q.position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(q.position.y, 2.0f + 3.0f - 1.25f, 0.1f);

    // A wide cone spreads them, yet none leaves more than its half-angle from +y.
    p.Clear();
    p.coneAngle = 30.0f;
    p.Emit(100);
    for (const Particle& s : p.Particles())
        EXPECT_GE(glm::dot(glm::normalize(s.velocity), glm::vec3(0, 1, 0)),
                  std::cos(glm::radians(30.0f)) - 1e-4f);
}

TEST_F(ParticleSystemTest, LiveParticlesReadIntoABufferAndWrittenBack) {
    ParticleSystem& p = Make(2.0f);
    p.bursts = {{0.0f, 6}};
    p.Play();
    StepFrames(10);
    std::vector<Particle> buffer(10);
    ASSERT_EQ(p.GetParticles(buffer), 6);
    std::vector<Particle> small(4);
    EXPECT_EQ(p.GetParticles(small), 4);  // as many as fit

    // Changed and written back: lifted by a metre, the first one killed.
    buffer.resize(6);
    for (Particle& q : buffer) q.position.y += 1.0f;
    const float liftedY = buffer[1].position.y;
    buffer[0].remainingLifetime = 0.0f;
    p.SetParticles(buffer);
    ASSERT_EQ(p.particleCount(), 5);
    std::vector<Particle> again(5);
    p.GetParticles(again);
    EXPECT_FLOAT_EQ(again[0].position.y, liftedY);
    EXPECT_FLOAT_EQ(again[0].startLifetime, 2.0f);

    // More than the cap: only the first maxParticles are kept.
    p.maxParticles = 3;
    p.SetParticles(buffer);
    EXPECT_EQ(p.particleCount(), 3);
}

TEST_F(ParticleSystemTest, WritingTheFirstParticlesKeepsTheRest) {
    ParticleSystem& p = Make(2.0f);
    p.bursts = {{0.0f, 6}};
    p.Play();
    StepFrames(1);
    std::vector<Particle> all(6);
    ASSERT_EQ(p.GetParticles(all), 6);

    // A buffer of 3 read, the second killed and the others lifted, then written back.
    std::vector<Particle> first(all.begin(), all.begin() + 3);
    for (Particle& q : first) q.position.y += 1.0f;
    first[1].remainingLifetime = 0.0f;
    p.WriteFirstParticles(first);
    ASSERT_EQ(p.particleCount(), 5) << "only the killed one goes";
    std::vector<Particle> now(5);
    p.GetParticles(now);
    EXPECT_FLOAT_EQ(now[0].position.y, first[0].position.y);
    EXPECT_FLOAT_EQ(now[1].position.y, first[2].position.y);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(now[std::size_t(i)].position, all[std::size_t(i + 1)].position)
            << "the rest unchanged, in order";

    // More records than live particles: only as many as live are taken.
    std::vector<Particle> many(20, now[0]);
    p.WriteFirstParticles(many);
    EXPECT_EQ(p.particleCount(), 5);
}

TEST_F(ParticleSystemTest, AWarmedUpEmitterNeverGrowsItsArray) {
    ParticleSystem& p = Make(0.3f);
    p.maxParticles = 64;
    p.rateOverTime = 1000.0f;  // more than the cap can hold: births are dropped, not stored
    p.bursts = {{0.0f, 40}};
    p.looping = true;
    p.duration = 0.2f;
    p.Play();
    const std::size_t capacity = p.capacity();
    const Particle* storage = p.Particles().data();
    EXPECT_GE(capacity, 64u);
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        ASSERT_LE(p.particleCount(), 64);
        ASSERT_EQ(p.capacity(), capacity);
        ASSERT_EQ(p.Particles().data(), storage);
    }
}

TEST_F(ParticleSystemTest, LocalSpaceParticlesMoveWithTheirObject) {
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        ParticleSystem& p = Make();
        p.simulationSpace = space;
        p.startSpeed = 0.0f;
        p.Emit(1);
        p.transform().SetPosition({5.0f, 0.0f, 0.0f});
        StepFrames(1);
        // Stored in the simulation space: a world particle stays at the old place, a local one
        // at the object's origin wherever that goes.
        EXPECT_NEAR(p.Particles()[0].position.x, 0.0f, 1e-5f);
        scene.Destroy(&p.gameObject());
        scene.FlushDestroyed();
    }
}

TEST_F(ParticleSystemTest, SeededRunsRepeat) {
    auto run = [&] {
        ParticleSystem& p = Make();
        p.Emit(5);
        std::vector<Particle> out(5);
        p.GetParticles(out);
        scene.Destroy(&p.gameObject());
        scene.FlushDestroyed();
        return out[4].velocity;
    };
    const glm::vec3 a = run();
    EXPECT_EQ(a, run());
}

// A system with a seed of its own repeats its own directions and leaves the game's rolls where
// they would have been without it; one with none draws from the game's generator.
TEST_F(ParticleSystemTest, AnOwnSeedLeavesTheGamesRollsAlone) {
    auto rollAfterBurst = [&](int seed, glm::vec3* direction) {
        ParticleSystem& p = Make();  // seeds the game's generator
        p.randomSeed = seed;
        p.Awake();
        p.Emit(20);
        *direction = p.Particles()[19].velocity;
        scene.Destroy(&p.gameObject());
        scene.FlushDestroyed();
        return random::Value();
    };
    random::Seed(1);
    const float untouched = random::Value();
    glm::vec3 first{0.0f}, again{0.0f}, other{0.0f}, shared{0.0f};
    EXPECT_EQ(rollAfterBurst(7, &first), untouched);
    EXPECT_EQ(rollAfterBurst(7, &again), untouched);
    EXPECT_EQ(first, again);
    rollAfterBurst(8, &other);
    EXPECT_NE(first, other);
    EXPECT_NE(rollAfterBurst(0, &shared), untouched);
}

}  // namespace
}  // namespace engine
