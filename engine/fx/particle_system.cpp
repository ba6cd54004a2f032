#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// A direction within `halfAngleDegrees` of +y, spread evenly over the cap of the sphere; `u`
// and `v` are uniform in [0, 1].
glm::vec3 RandomInCone(float halfAngleDegrees, float u, float v) {
    const float cosMax = std::cos(glm::radians(std::clamp(halfAngleDegrees, 0.0f, 180.0f)));
    const float cosTheta = 1.0f - u * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = v * 6.28318530718f;
    return {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
}

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

int ParticleSystem::Capacity() const { return std::clamp(maxParticles, 1, kMaxParticlesLimit); }

void ParticleSystem::Reserve() {
    // Only grows, and only here (Awake, Play, Emit, SetParticles), never in Simulate.
    const auto wanted = std::size_t(Capacity());
    if (particles_.size() < wanted) particles_.resize(wanted);
    count_ = std::min(count_, Capacity());
}

float ParticleSystem::NextValue() {
    if (randomSeed == 0) return random::Value();
    // A linear congruential step of our own: cheap, and the same on every platform.
    ownRandom_ = ownRandom_ * 1664525u + 1013904223u;
    return float(ownRandom_ >> 8) / float((1u << 24) - 1u);
}

void ParticleSystem::Awake() {
    ownRandom_ = std::uint32_t(randomSeed);
    Reserve();
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    Reserve();
    emitting_ = true;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    // Bursts at time 0 go off at once, so a burst shows in the frame it was asked for.
    for (const ParticleBurst& burst : bursts)
        if (burst.time <= 0.0f) Spawn(burst.count);
    OnPlay.Invoke();
}

void ParticleSystem::Stop() {
    emitting_ = false;
    OnStop.Invoke();
}

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Emit(int count) {
    Reserve();
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    const int room = std::min(Capacity(), int(particles_.size())) - count_;
    count = std::clamp(count, 0, std::max(room, 0));
    if (count == 0) return;
    const bool world = simulationSpace == SimulationSpace::World;
    const Transform* t = &transform();
    const glm::vec3 origin = world && t ? t->position() : glm::vec3(0.0f);
    const float lifetime = Finite(startLifetime) ? std::max(startLifetime, 0.0f) : 0.0f;
    const float speed = Finite(startSpeed) ? startSpeed : 0.0f;
    for (int i = 0; i < count; ++i) {
        // In this order: the game's generator used to be asked for the angle first.
        const float u = NextValue();
        const float v = NextValue();
        glm::vec3 dir = RandomInCone(coneAngle, u, v);
        if (world && t) dir = t->TransformDirection(dir);
        Particle& p = particles_[std::size_t(count_++)];
        p.position = origin;
        p.velocity = dir * speed;
        p.remainingLifetime = lifetime;
        p.startLifetime = lifetime;
    }
    emitted_ += count;
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f) || !Finite(dt)) return;

    // Age and move the living; the dead are replaced by the last live particle (order is not kept).
    const glm::vec3 g =
        Finite(gravity.x) && Finite(gravity.y) && Finite(gravity.z) ? gravity : glm::vec3(0.0f);
    for (int i = 0; i < count_;) {
        Particle& p = particles_[std::size_t(i)];
        p.remainingLifetime -= dt;
        if (!(p.remainingLifetime > 0.0f)) {
            p = particles_[std::size_t(--count_)];
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (!emitting_) return;
    const float cycle = Finite(duration) && duration > 0.001f ? duration : 0.001f;
    float from = cycleTime_;
    float left = dt;
    // Walk the cycles this frame covers (a long frame may span several in a looping system).
    while (left > 0.0f && emitting_) {
        const float to = std::min(from + left, cycle);
        // A remainder too small to move the cycle's clock is rounding, not time.
        if (!(to > from)) break;
        for (const ParticleBurst& burst : bursts)
            if (burst.time > from && burst.time <= to) Spawn(burst.count);
        if (rateOverTime > 0.0f && Finite(rateOverTime)) {
            rateCarry_ += rateOverTime * (to - from);
            // Frame lengths do not add up exactly in floats: 60 frames of 1/60 s owe 30 at 30/s.
            const float whole = std::floor(rateCarry_ + 1e-3f);
            rateCarry_ -= whole;
            Spawn(int(std::min(whole, float(kMaxParticlesLimit))));
        }
        left -= to - from;
        from = to;
        if (from >= cycle) {
            if (!looping) {
                emitting_ = false;
                break;
            }
            from = 0.0f;
            for (const ParticleBurst& burst : bursts)
                if (burst.time <= 0.0f) Spawn(burst.count);
        }
    }
    cycleTime_ = from;
}

void ParticleSystem::Update() { Simulate(time().deltaTime); }

int ParticleSystem::GetParticles(std::span<Particle> buffer) const {
    const auto n = std::min(buffer.size(), std::size_t(count_));
    std::copy_n(particles_.begin(), n, buffer.begin());
    return int(n);
}

void ParticleSystem::WriteFirstParticles(std::span<const Particle> particles) {
    const auto n = std::min(particles.size(), std::size_t(count_));
    std::copy_n(particles.begin(), n, particles_.begin());
    const auto live =
        std::remove_if(particles_.begin(), particles_.begin() + count_,
                       [](const Particle& p) { return !(p.remainingLifetime > 0.0f); });
    count_ = int(live - particles_.begin());
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    Reserve();
    count_ = 0;
    for (const Particle& p : particles) {
        if (count_ >= Capacity()) break;
        if (!(p.remainingLifetime > 0.0f)) continue;
        particles_[std::size_t(count_++)] = p;
    }
}

}  // namespace engine
