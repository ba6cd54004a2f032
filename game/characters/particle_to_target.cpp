#include "game/characters/particle_to_target.h"

#include <algorithm>
#include <span>

#include "engine/scene/transform.h"
#include "game/garage/garage_manager.h"

namespace garage {

std::array<engine::Particle, ParticleToTarget::kBufferSize>& ParticleToTarget::Buffer() {
    static std::array<engine::Particle, kBufferSize> buffer;
    return buffer;
}

void ParticleToTarget::Start() {
    if (!system) system = gameObject().GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* effect = system.get())
        effect->Play();
    else
        SetEnabled(false);
    // The main character is always the target, whatever the scene set.
    Target = nullptr;
    if (GarageManager* manager = GarageManager::Instance())
        if (GarageCharacter* worker = manager->mainCharacter.get()) Target = &worker->gameObject();
}

void ParticleToTarget::Update() {
    engine::ParticleSystem* effect = system.get();
    engine::GameObject* target = Target.get();
    if (!effect || !target) return;
    auto& particles = Buffer();
    count = effect->GetParticles(particles);
    // Positions are in the effect's simulation space: its own for a local effect.
    const bool local = effect->simulationSpace == engine::SimulationSpace::Local;
    const engine::Transform& space = effect->transform();
    const glm::vec3 b = target->transform().position();
    for (int i = 0; i < count; ++i) {
        engine::Particle& p = particles[static_cast<std::size_t>(i)];
        const glm::vec3 a = local ? space.TransformPoint(p.position) : p.position;
        // A particle born without a lifetime has none left: it goes to the target.
        float f = p.startLifetime > 0.0f ? p.remainingLifetime / p.startLifetime : 0.0f;
        f = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
        const glm::vec3 moved = b - (b - a) * f;
        p.position = local ? space.InverseTransformPoint(moved) : moved;
    }
    // Past the buffer's size the rest of the particles live on unmoved.
    effect->WriteFirstParticles(
        std::span<const engine::Particle>(particles.data(), static_cast<std::size_t>(count)));
}

}  // namespace garage
