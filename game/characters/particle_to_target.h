#pragma once
// Plays a particle effect and pulls every live particle toward the main character, so that each
// reaches the character at the end of its life. Its behaviour comes with the presentation
// helpers; until then it neither plays nor moves anything.

#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class ParticleToTarget : public engine::Component {
public:
    /// Where the particles go (its transform); replaced at start by the main character's.
    engine::Ref<engine::GameObject> Target;

    static void Reflect(auto& r) {
        r.Field("Target", &ParticleToTarget::Target);
        r.Field("system", &ParticleToTarget::system);
        r.Field("count", &ParticleToTarget::count);
    }

private:
    // The working buffer of 1000 particle records shared by every instance comes with the
    // behaviour, created once for the whole program; it is no field of a component.
    engine::Ref<engine::ParticleSystem> system;  ///< set in the scene or found on this object
    int count = 0;                               ///< live particles read in the current frame
};

}  // namespace garage
