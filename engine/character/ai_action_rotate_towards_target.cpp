/*
 * Turns the character's yaw toward the target by a limited step on each action tick. The step
 * grows with the time since the last turn, so the turning speed does not depend on how often the
 * brain ticks.
 */
#include "engine/character/ai_action_rotate_towards_target.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/character/ai_brain.h"
#include "engine/character/character.h"
#include "engine/scene/game_object.h"

namespace engine {

Transform& AIActionRotateTowardsTarget::turned() const {
    if (const Character* character = gameObject().GetComponentInParent<Character>())
        return character->model ? character->model->transform() : character->transform();
    if (const AIBrain* owner = brain()) return owner->transform();
    return transform();
}

void AIActionRotateTowardsTarget::Rotate() {
    const Transform* target = Target();
    if (!target) return;
    Transform& t = turned();
    const glm::vec3 toward = target->position() - t.position();
    if (!(std::abs(toward.x) + std::abs(toward.z) > 1e-6f)) return;  // above, below or NaN
    // Yaw only, so an upright character stays upright.
    const glm::vec3 forward = t.forward();
    // Yaw 0 faces -z, hence both signs are negated to match the rotation about +y set below.
    const float current = std::atan2(-forward.x, -forward.z);
    const float wanted = std::atan2(-toward.x, -toward.z);
    // Takes the short way round: from 170 to -170 degrees the raw difference is -340, which
    // becomes +20.
    float delta = std::remainder(wanted - current, 2.0f * glm::pi<float>());
    const double now = time().time;
    if (!instant) {
        // The first turn in a state has no earlier one to measure from, so it uses the frame time.
        const double elapsed = turnedAt_ < 0.0 ? double{time().deltaTime} : now - turnedAt_;
        const float maxTurn = glm::radians(turnSpeed) * static_cast<float>(elapsed);
        delta = std::clamp(delta, -maxTurn, maxTurn);
    }
    turnedAt_ = now;
    t.SetRotation(glm::angleAxis(current + delta, glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace engine
