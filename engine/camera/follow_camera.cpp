/*
 * Keeps the camera at the target's position plus a world-space offset and turns it toward a point
 * near the target. LateUpdate eases toward that place and SnapToTarget jumps there. Orbit only
 * rewrites the offset, so its swing shows when one of those two next runs.
 */
#include "engine/camera/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

void FollowCamera::SetTarget(Transform* transform) {
    target = transform ? &transform->gameObject() : nullptr;
}

void FollowCamera::SnapToTarget() {
    if (!target) return;
    transform().SetPosition(target->transform().position() + offset);
    LookAtTarget();
}

void FollowCamera::Orbit(float yawDegrees, float pitchDegrees) {
    const float length = glm::length(offset);
    // A zero offset has no direction to swing, so it stays as it is.
    if (length <= 0.0f) return;
    const float flat = std::hypot(offset.x, offset.z);
    // Right-hand turn about +y: x goes towards -z, so the angle from x towards z shrinks.
    const float yaw = std::atan2(offset.z, offset.x) - glm::radians(yawDegrees);
    // std::clamp needs its lower bound first, so the limits are sorted in case minPitch exceeds
    // maxPitch.
    const float lo = glm::radians(std::min(minPitch, maxPitch));
    const float hi = glm::radians(std::max(minPitch, maxPitch));
    const float pitch = std::clamp(std::atan2(offset.y, flat) + glm::radians(pitchDegrees), lo, hi);
    offset = length * glm::vec3(std::cos(pitch) * std::cos(yaw), std::sin(pitch),
                                std::cos(pitch) * std::sin(yaw));
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    const glm::vec3 wanted = target->transform().position() + offset;
    // With smoothTime 0.2 and a frame of 0.2 seconds, share is 1 - exp(-1), about 0.63.
    const float dt = time().deltaTime;
    // Exponential easing: the same path whatever the frame rate.
    const float share = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
    const glm::vec3 position = transform().position();
    transform().SetPosition(position + (wanted - position) * share);
    LookAtTarget();
}

void FollowCamera::LookAtTarget() {
    transform().LookAt(target->transform().position() + lookOffset);
}

}  // namespace engine
