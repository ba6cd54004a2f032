#pragma once
// The walking ability of a Character: each physics step it reads the scene's move input (when
// its object holds control), turns it into a direction relative to the view, and asks the
// character to walk that way at walkSpeed (runSpeed while its CharacterRun is running).
// Forbid stops it until Permit (see MovementAbility); a frozen character does not walk either.
// Main thread only.

#include "engine/character/movement_ability.h"
#include "engine/core/ref.h"

namespace engine {

class Character;
class GameObject;

class CharacterMovement : public MovementAbility {
public:
    float walkSpeed = 2.5f;  ///< world units/s at full deflection
    /// Moves are relative to this object's view (the camera); none: forward is world -z.
    Ref<GameObject> view;

    /// Sets `character`'s walking velocity from the input; its Character calls this at the start
    /// of each physics step, so a change of input or control counts in that very step.
    void Steer(Character& character);

    static void Reflect(auto& r) {
        r.Field("walkSpeed", &CharacterMovement::walkSpeed);
        r.Field("view", &CharacterMovement::view);
        MovementAbility::Reflect(r);
    }
};

}  // namespace engine
