/*
 * Reduces lamp and contact shadow components to plain samples, dropping those that would have no
 * effect, and then chooses which samples a view gets. The sampling functions run first;
 * PickViewLights treats their results as spheres, has PickNearestInView choose among them, and
 * copies the winners into the frame's arrays. The frame's viewProjection and cameraPosition must
 * be set before that. Picking reuses per-thread lists, so repeated calls keep their storage and
 * threads do not share it.
 */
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

// Scratch for picking, kept for its storage.
struct PickScratch {
    std::vector<glm::vec3> centers;
    std::vector<float> radii;
    std::vector<int> picked;
};

}  // namespace

glm::vec3 SafeLinearColor(const glm::vec3& srgb) {
    glm::vec3 c;
    // NaN is tested first because std::clamp would hand it back unchanged; infinities end up at 0
    // or 1.
    for (int i = 0; i < 3; ++i) c[i] = std::isnan(srgb[i]) ? 0.0f : std::clamp(srgb[i], 0.0f, 1.0f);
    return SrgbToLinear(c);
}

float SafeAmount(float amount) { return amount >= 0.0f && std::isfinite(amount) ? amount : 0.0f; }

std::optional<PointLightSample> SamplePointLight(const PointLight& light,
                                                 const glm::vec3& position) {
    // An infinite intensity or range passes here and is cut to its maximum below, but an infinite
    // colour channel or position drops the lamp.
    if (!light.isActiveAndEnabled() || !Positive(light.intensity) || !Positive(light.range) ||
        !Finite(light.color) || !Finite(position))
        return std::nullopt;
    const glm::vec3 color = SrgbToLinear(glm::clamp(light.color, 0.0f, 1.0f)) *
                            std::min(light.intensity, PointLight::kMaxIntensity);
    // A finite colour can still clamp to black, as (-1, 0, 0) does, and such a lamp is dropped.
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
        // The sphere is tested by its bounding box, so one that reaches the view only with a
        // corner of that box may still be kept.
        if (OutsideClipVolume(viewProjection, centers[i] - reach, centers[i] + reach)) continue;
        const glm::vec3 d = centers[i] - camera;
        // Squared distance gives the same order as distance without a root: an offset of (3, 0, 4)
        // is stored as 25.
        seen.emplace_back(glm::dot(d, d), static_cast<int>(i));
    }
    const std::size_t kept = std::min(max, seen.size());
    // Pairs compare by distance and then index, which settles ties, and only the first `kept`
    // places are put in order. A NaN distance would break the ordering.
    std::partial_sort(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(kept), seen.end());
    for (std::size_t i = 0; i < kept; ++i) out.push_back(seen[i].second);
}

namespace {

// The nearest `max` of `samples` that reach the view, each as a sphere of `reach(sample)`
// round its position; their indexes in `scratch.picked`.
template <class Sample, class Reach>
void PickSamples(std::span<const Sample> samples, Reach reach, const LitShader::Frame& frame,
                 std::size_t max, PickScratch& scratch) {
    scratch.centers.clear();
    scratch.radii.clear();
    for (const Sample& sample : samples) {
        scratch.centers.push_back(sample.position);
        scratch.radii.push_back(reach(sample));
    }
    PickNearestInView(scratch.centers, scratch.radii, frame.viewProjection, frame.cameraPosition,
                      max, scratch.picked);
}

}  // namespace

void PickViewLights(std::span<const PointLightSample> lamps,
                    std::span<const ContactShadowSample> contactShadows, LitShader::Frame& frame) {
    // Both picks share this scratch, so the lamps must be copied out before the second pick
    // overwrites the picked list.
    thread_local PickScratch scratch;
    PickSamples(
        lamps, [](const PointLightSample& lamp) { return lamp.range; }, frame,
        LitShader::kMaxPointLights, scratch);
    // Slots past this count keep whatever they held, so readers must go by the count.
    frame.pointLights = static_cast<int>(scratch.picked.size());
    for (std::size_t i = 0; i < scratch.picked.size(); ++i) {
        const PointLightSample& lamp = lamps[static_cast<std::size_t>(scratch.picked[i])];
        frame.pointLight[i] = glm::vec4(lamp.position, lamp.range);
        frame.pointColor[i] = lamp.color;
    }
    PickSamples(
        contactShadows, [](const ContactShadowSample& shadow) { return shadow.radius; }, frame,
        LitShader::kMaxContactShadows, scratch);
    frame.contactShadows = static_cast<int>(scratch.picked.size());
    for (std::size_t i = 0; i < scratch.picked.size(); ++i) {
        const ContactShadowSample& shadow =
            contactShadows[static_cast<std::size_t>(scratch.picked[i])];
        frame.contact[i] = glm::vec4(shadow.position, shadow.radius);
        frame.contactStrength[i] = shadow.strength;
    }
}

}  // namespace engine
