#pragma once
// Finite-value checks for what goes into Bullet, and the wording of a refused value. Bullet has
// no defence against a NaN or an infinity: one in a shape, a pose or a velocity spreads through
// the broad phase and the solver to everything near it. Internal to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <string>

#include "engine/core/finite.h"

namespace engine::detail {

using ::engine::IsFinite;
inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool IsFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool IsFinite(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    return IsFinite(t.getOrigin()) && IsFinite(m[0]) && IsFinite(m[1]) && IsFinite(m[2]);
}

/// "1.5", "nan", "inf" as a message shows them.
inline std::string Show(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
/// "(1, 2, nan)": the parts in order. Appended, since g++ 12 warns falsely (-Wrestrict) on a
/// literal + std::string.
inline std::string ShowList(std::initializer_list<float> parts) {
    std::string text = "(";
    for (const float v : parts) {
        if (text.size() > 1) text += ", ";
        text += Show(v);
    }
    text += ")";
    return text;
}
inline std::string Show(const glm::vec3& v) { return ShowList({v.x, v.y, v.z}); }
inline std::string Show(const glm::quat& q) { return ShowList({q.w, q.x, q.y, q.z}); }

/// Tells of a refused value on stderr; callers tell it once, when it starts keeping its owner out.
inline void Warn(const std::string& message) {
    std::fprintf(stderr, "physics: %s\n", message.c_str());
}

}  // namespace engine::detail
