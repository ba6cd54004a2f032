#include "engine/character/character_movement.h"

#include <cmath>

#include "engine/app/move_input.h"
#include "engine/character/character.h"
#include "engine/character/character_run.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

void CharacterMovement::Steer(Character& character) {
    if (!permitted) {
        character.SetWalkVelocity(glm::vec3(0.0f));
        return;
    }
    const glm::vec2 move = MoveInput::Of(scene()).Read(scene(), gameObject());
    const CharacterRun* run = gameObject().GetComponent<CharacterRun>();
    const float speed = run && run->enabled() && run->running() ? run->runSpeed : walkSpeed;
    const Transform* eye = view ? &view->transform() : nullptr;
    character.SetWalkVelocity(CameraRelative(move, eye) * (std::isfinite(speed) ? speed : 0.0f));
}

}  // namespace engine
