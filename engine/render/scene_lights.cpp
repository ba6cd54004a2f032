#include "engine/render/scene_lights.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <utility>

#include "engine/render/clip_volume.h"
#include "engine/render/color_space.h"
#include "engine/render/contact_shadow.h"
#include "engine/render/point_light.h"

namespace engine {
namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// NaN compares false, so this refuses it too.
bool Positive(float v) { return v > 0.0f; }

}  // namespace

std::optional<PointLightSample> SamplePointLight(const PointLight& light,
                                                 const glm::vec3& position) {
    if (!light.isActiveAndEnabled() || !Positive(light.intensity) || !Positive(light.range) ||
        !Finite(light.color) || !Finite(position))
        return std::nullopt;
    const glm::vec3 color = SrgbToLinear(glm::clamp(light.color, 0.0f, 1.0f)) *
                            std::min(light.intensity, PointLight::kMaxIntensity);
    if (!Positive(color.r + color.g + color.b)) return std::nullopt;
    return PointLightSample{position, color, std::min(light.range, PointLight::kMaxRange)};
}

std::optional<ContactShadowSample> SampleContactShadow(const ContactShadow& shadow,
                                                       const glm::vec3& position) {
    if (!shadow.isActiveAndEnabled() || !Positive(shadow.radius) || !Positive(shadow.strength) ||
        !Finite(position))
        return std::nullopt;
    return ContactShadowSample{position, std::min(shadow.radius, ContactShadow::kMaxRadius),
                               std::min(shadow.strength, 1.0f)};
}

void PickNearestInView(std::span<const glm::vec3> centers, std::span<const float> radii,
                       const glm::mat4& viewProjection, const glm::vec3& camera, std::size_t max,
                       std::vector<int>& out) {
    out.clear();
    thread_local std::vector<std::pair<float, int>> seen;
    seen.clear();
    const std::size_t n = std::min(centers.size(), radii.size());
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 reach(radii[i]);
        if (OutsideClipVolume(viewProjection, centers[i] - reach, centers[i] + reach)) continue;
        const glm::vec3 d = centers[i] - camera;
        seen.emplace_back(glm::dot(d, d), static_cast<int>(i));
    }
    const std::size_t kept = std::min(max, seen.size());
    std::partial_sort(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(kept), seen.end());
    for (std::size_t i = 0; i < kept; ++i) out.push_back(seen[i].second);
}

}  // namespace engine
