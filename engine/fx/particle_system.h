#pragma once
// A particle emitter: particles born at a rate over time and in timed bursts, each flying from
// the object in a cone around its local +y at a start speed, pulled by gravity, growing or
// shrinking and changing colour from birth to death. Simulated in world space (particles stay
// where they were born when the object moves) or in the object's local space.
//
// The particles live in one array of maxParticles, reserved when the system plays: updating,
// reading and writing them never allocates. Drawing is elsewhere (engine/render's particle
// renderer reads Particles() and the colour and size settings). Randomness comes from
// engine::random, so a seeded run repeats, or from a stream of the system's own (randomSeed),
// so that a decoration playing does not change the rolls the game makes after it. Main thread
// only.

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace engine {

/// One live particle. Positions and velocities are in the system's simulation space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;  ///< s; the particle dies when this reaches 0
    float startLifetime = 0.0f;      ///< s; what remainingLifetime was at birth
};

/// `count` particles at `time` seconds into each cycle of the emitter.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    static void Reflect(auto& r) {
        r.Field("time", &ParticleBurst::time);
        r.Field("count", &ParticleBurst::count);
    }
};

enum class SimulationSpace { World = 0, Local = 1 };
constexpr EnumEntry<SimulationSpace> kSimulationSpaceEntries[] = {
    {"World", SimulationSpace::World}, {"Local", SimulationSpace::Local}};
constexpr std::span<const EnumEntry<SimulationSpace>> EnumEntries(SimulationSpace) {
    return kSimulationSpaceEntries;
}

class ParticleSystem : public Component {
public:
    /// Largest maxParticles data may ask for.
    static constexpr int kMaxParticlesLimit = 100000;

    bool playOnAwake = false;
    /// Length of one emission cycle, s; a looping system starts a new one (bursts again) after it.
    float duration = 1.0f;
    bool looping = false;
    /// Particles born per second while emitting.
    float rateOverTime = 0.0f;
    std::vector<ParticleBurst> bursts;
    float startLifetime = 1.0f;
    float startSpeed = 4.0f;
    /// Half-angle of the cone around the local +y the particles leave along, degrees (0: a line).
    float coneAngle = 25.0f;
    /// Acceleration of every particle, world units/s² (in local space, taken as local).
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float startSize = 0.2f;
    float endSize = 0.05f;
    glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    SimulationSpace simulationSpace = SimulationSpace::World;
    /// Particles alive at once at most; births beyond it are dropped.
    int maxParticles = 200;
    /// 0: directions come from the game's generator (engine::random). Otherwise the system
    /// draws from a stream of its own, started from this seed when it wakes.
    int randomSeed = 0;
    /// Raised by every Play() and every Stop() (also one that finds it stopped), after the
    /// change: scenes hang what goes with the effect on them, e.g. the paint that a spray lays.
    SceneEvent<> OnPlay;
    SceneEvent<> OnStop;

    /// Starts (or restarts) emitting from the beginning of a cycle; live particles stay.
    void Play();
    /// Stops emitting; live particles fly on until their lifetime ends.
    void Stop();
    /// Kills every live particle at once.
    void Clear();
    /// Emitting, or some particle still alive.
    bool IsPlaying() const { return emitting_ || count_ > 0; }
    bool isEmitting() const { return emitting_; }

    /// Births `count` particles now (bounded by maxParticles), whether playing or not.
    void Emit(int count);
    /// Advances the simulation by `dt` seconds (Update calls it with the frame's time).
    void Simulate(float dt);

    int particleCount() const { return count_; }
    /// The live particles, valid until the next change.
    std::span<const Particle> Particles() const { return {particles_.data(), std::size_t(count_)}; }
    /// Copies the live particles into `buffer` (as many as fit); returns how many were copied.
    int GetParticles(std::span<Particle> buffer) const;
    /// Replaces the live particles by `particles` (the first maxParticles of them); those with
    /// no lifetime left are dropped.
    void SetParticles(std::span<const Particle> particles);
    /// Overwrites the first live particles with `particles` (at most as many as live) and keeps
    /// the others as they are, so a caller with a smaller buffer loses none; those left with no
    /// lifetime are dropped.
    void WriteFirstParticles(std::span<const Particle> particles);
    /// How many particles the array holds without growing (for tests of the no-allocation rule).
    std::size_t capacity() const { return particles_.capacity(); }

    void Awake() override;
    void Update() override;

    static void Reflect(auto& r) {
        r.Field("playOnAwake", &ParticleSystem::playOnAwake);
        r.Field("duration", &ParticleSystem::duration);
        r.Range(0.001, 3600.0);
        r.Field("looping", &ParticleSystem::looping);
        r.Field("rateOverTime", &ParticleSystem::rateOverTime);
        r.Range(0.0, 100000.0);
        r.Field("bursts", &ParticleSystem::bursts);
        r.Field("startLifetime", &ParticleSystem::startLifetime);
        r.Range(0.001, 3600.0);
        r.Field("startSpeed", &ParticleSystem::startSpeed);
        r.Field("coneAngle", &ParticleSystem::coneAngle);
        r.Range(0.0, 180.0);
        r.Field("gravity", &ParticleSystem::gravity);
        r.Field("startSize", &ParticleSystem::startSize);
        r.Range(0.0, 1000.0);
        r.Field("endSize", &ParticleSystem::endSize);
        r.Range(0.0, 1000.0);
        r.Field("startColor", &ParticleSystem::startColor);
        r.Field("endColor", &ParticleSystem::endColor);
        r.Field("simulationSpace", &ParticleSystem::simulationSpace);
        r.Field("maxParticles", &ParticleSystem::maxParticles);
        r.Range(1.0, double(kMaxParticlesLimit));
        r.Field("randomSeed", &ParticleSystem::randomSeed);
        r.Field("OnPlay", &ParticleSystem::OnPlay);
        r.Field("OnStop", &ParticleSystem::OnStop);
        r.Property("isPlaying", &ParticleSystem::IsPlaying);
        r.Property("particleCount", &ParticleSystem::particleCount);
        r.Property("particlesEmitted", &ParticleSystem::particlesEmitted);
        r.Method("Play", &ParticleSystem::Play);
        r.Method("Stop", &ParticleSystem::Stop);
        r.Method("Clear", &ParticleSystem::Clear);
        r.Method("IsPlaying", &ParticleSystem::IsPlaying);
        r.Method("Emit", &ParticleSystem::Emit);
    }

    /// Particles born since the component was made (played or emitted), for dumps.
    int particlesEmitted() const { return emitted_; }

private:
    int Capacity() const;
    void Reserve();
    void Spawn(int count);
    /// Uniform in [0, 1] from the stream randomSeed picks.
    float NextValue();

    std::vector<Particle> particles_;
    int count_ = 0;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;  // fraction of a particle owed to the next frame
    int emitted_ = 0;
    std::uint32_t ownRandom_ = 0;  // the stream's state when randomSeed is set
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::ParticleSystem);
