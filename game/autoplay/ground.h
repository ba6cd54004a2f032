#pragma once
// The ground plane (x, z) the bot walks and drives on: points and directions seen from above.

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace garage::autoplay {

inline glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

/// A direction on the ground; `fallback` for one that stands straight up (or is not finite).
inline glm::vec2 FlatDirection(const glm::vec3& v, glm::vec2 fallback) {
    const glm::vec2 flat = Flat(v);
    const float length = glm::length(flat);
    return length > 1e-4f && std::isfinite(length) ? flat / length : fallback;
}

/// The signed angle of `direction` from `ahead`, positive toward `right`, radians.
inline float Angle(glm::vec2 direction, glm::vec2 ahead, glm::vec2 right) {
    return std::atan2(glm::dot(direction, right), glm::dot(direction, ahead));
}

}  // namespace garage::autoplay
