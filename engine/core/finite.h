#pragma once
// Whether a vector is made of finite numbers: the first check on a position, size or direction
// that comes from data or from a caller, before it is used.

#include <cmath>
#include <glm/vec3.hpp>

namespace engine {

/// No component is NaN or infinite.
inline bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace engine
