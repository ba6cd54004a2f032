/*
 * Turns a set direction, or else the move input, into the velocity a Character walks at. Each
 * Steer overwrites the whole velocity, so nothing carries over from the call before.
 */
#include "engine/character/character_movement.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/character/character.h"
#include "engine/character/character_run.h"
#include "engine/input/move_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

void CharacterMovement::Steer(Character& character) {
    if (!permitted) {
        character.SetWalkVelocity(glm::vec3(0.0f));
        return;
    }
    const CharacterRun* run = gameObject().GetComponent<CharacterRun>();
    // A disabled CharacterRun leaves walkSpeed in force even while it says it is running.
    const float speed = run && run->enabled() && run->running() ? run->runSpeed : walkSpeed;
    glm::vec3 direction;
    if (wanted_) {
        direction = *wanted_;
    } else {
        const glm::vec2 move = MoveInput::Of(scene()).Read(scene(), gameObject());
        const Transform* eye = view ? &view->transform() : nullptr;
        direction = CameraRelative(move, eye);
    }
    character.SetWalkVelocity(direction * (std::isfinite(speed) ? speed : 0.0f));
}

void CharacterMovement::SetWantedDirection(const glm::vec3& direction) {
    glm::vec3 flat(direction.x, 0.0f, direction.z);
    const float length = glm::length(flat);
    // Only lengths above 1 are cut: (3, 0, 4) becomes (0.6, 0, 0.8), while (0.3, 0, 0.4) keeps
    // half speed. NaN or infinity stands still.
    if (!std::isfinite(length))
        flat = glm::vec3(0.0f);
    else if (length > 1.0f)
        flat /= length;
    wanted_ = flat;
}

}  // namespace engine
