/*
 * Turns an arrow toward its target and switches its model by distance. While the arrow is enabled
 * and has a target, each physics step compares the model's real active state with the distance, so
 * an outside Show or Hide can be overruled on the next step.
 */
#include "game/business/point_towards.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/scene/transform.h"

namespace garage {

void PointTowards::Enable() {
    isEnabled = true;
    Show();
}

void PointTowards::Disable() {
    isEnabled = false;
    Hide();
}

void PointTowards::Show() {
    if (!isEnabled) return;
    isVisible = true;
    if (engine::GameObject* arrow = model.get()) arrow->SetActive(true);
}

void PointTowards::Hide() {
    isVisible = false;
    if (engine::GameObject* arrow = model.get()) arrow->SetActive(false);
}

void PointTowards::SetTarget(engine::Ref<engine::GameObject> target) {
    Target = target;
    Show();
}

void PointTowards::ResetTarget() {
    Hide();
    Target = nullptr;
}

void PointTowards::FixedUpdate() {
    engine::GameObject* target = Target.get();
    if (!isEnabled || !target) return;
    _direction = target->transform().position() - transform().position();
    const float distance = glm::length(_direction);
    engine::GameObject* arrow = model.get();
    const bool modelShown = arrow && arrow->activeInHierarchy();
    if (distance <= MinDistance) {
        if (modelShown) Hide();
        // With MinDistance at 0 or more, a distance of 0 ends here, before the division below.
        return;
    }
    if (!modelShown) Show();

    const glm::vec3 look = _direction / distance;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Straight above or below: no bearing to turn to (and no look rotation to build).
    if (!(std::abs(glm::dot(look, up)) < 0.9999f)) return;
    const glm::quat current = transform().rotation();
    _lookRotation = glm::quatLookAt(look, up);
    // Mixing components of two rotations breaks the unit length, hence the division by length
    // before the slerp.
    _lookRotation.x = current.x;
    _lookRotation.z = current.z;
    const float length = glm::length(_lookRotation);
    if (!(length > 1e-6f)) return;
    const glm::quat end = _lookRotation / length;

    float factor = time().fixedDeltaTime * RotationSpeed;
    // A step of 0.02 s at speed 5 gives 0.1, a tenth of the remaining turn; the cap at 1 prevents
    // overshooting.
    factor = std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
    transform().SetRotation(glm::slerp(current, end, factor));
}

}  // namespace garage
