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

void FollowCamera::AddShake(const glm::vec3& delta) {
    shake_ += delta;
    // What shakes that ended leave over is rounding, not a shake.
    if (glm::length(shake_) < 1e-5f || !std::isfinite(glm::length(shake_)))
        shake_ = glm::vec3(0.0f);
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    const glm::vec3 wanted = target->transform().position() + offset;
    const float dt = time().deltaTime;
    // Exponential easing: the same path whatever the frame rate.
    const float share = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
    // Eased on from where the follow left it; if something else has moved the camera since,
    // from there instead.
    const glm::vec3 now = transform().position();
    const glm::vec3 position = placedSet_ && now == placed_ ? eased_ : now;
    eased_ = position + (wanted - position) * share;
    transform().SetPosition(eased_);
    LookAtTarget();
    if (shake_ != glm::vec3(0.0f)) transform().SetPosition(eased_ + shake_);
    placed_ = transform().position();
    placedSet_ = true;
}

void FollowCamera::LookAtTarget() {
    transform().LookAt(target->transform().position() + lookOffset);
}

}  // namespace engine
