#pragma once
// The walking ability of a Character: each physics step it reads the scene's move input (when
// its object holds control), turns it into a direction relative to the view, and asks the
// character to walk that way at walkSpeed (runSpeed while its CharacterRun is running).
// Forbid stops it until Permit (see MovementAbility); a frozen character does not walk either.
// An AI drives it through a wanted direction instead: while one is set, the move input is not
// read at all. Main thread only.

#include <glm/vec3.hpp>
#include <optional>

#include "engine/character/movement_ability.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"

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

    /// Walks this way (world space; y is ignored, a length of 1 is full deflection, longer is
    /// shortened) in place of the move input until cleared; zero stands still. For AI control.
    void SetWantedDirection(const glm::vec3& direction);
    /// Back to the move input.
    void ClearWantedDirection() { wanted_.reset(); }
    std::optional<glm::vec3> wantedDirection() const { return wanted_; }

    static void Reflect(auto& r) {
        r.Field("walkSpeed", &CharacterMovement::walkSpeed);
        r.Field("view", &CharacterMovement::view);
        MovementAbility::Reflect(r);
    }

private:
    std::optional<glm::vec3> wanted_;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::CharacterMovement);
