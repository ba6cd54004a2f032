#pragma once
// Plays a particle effect and pulls every live particle toward the main character, so that each
// reaches the character at the end of its life: every frame a particle is put on the line from
// the character to where it is, at the share of its life still left (1 at birth, 0 at death).
// Without an effect it switches itself off at start. Main thread only.

#include <array>

#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class ParticleToTarget : public engine::Component {
public:
    /// Live particles read and moved per frame at most.
    static constexpr int kBufferSize = 1000;

    /// Where the particles go (its transform); replaced at start by the main character's.
    engine::Ref<engine::GameObject> Target;

    void Start() override;
    void Update() override;

    static void Reflect(auto& r) {
        r.Field("Target", &ParticleToTarget::Target);
        r.Field("system", &ParticleToTarget::system);
        r.Field("count", &ParticleToTarget::count).ReadOnly();
    }

private:
    // One buffer for every instance, made once: each reads, moves and writes back within a
    // single Update on the main thread, so nothing is allocated per frame.
    static std::array<engine::Particle, kBufferSize>& Buffer();

    engine::Ref<engine::ParticleSystem> system;  ///< set in the scene or found on this object
    int count = 0;                               ///< live particles read in the current frame
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::ParticleToTarget);
