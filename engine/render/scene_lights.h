#pragma once
// The lamps and contact shadows of a frame as the lit shader takes them: read from their
// components with what a designer may have typed made safe (a colour, intensity, range or
// radius that is NaN, negative or 0 has no effect; huge ones are held to the component's
// maximum), then, per view, the few that reach what the camera sees, nearest the camera first.

#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/lit_shader.h"

namespace engine {

class ContactShadow;
class PointLight;

struct PointLightSample {
    glm::vec3 position{0.0f};
    glm::vec3 color{0.0f};  ///< linear, times the intensity
    float range = 0.0f;
};

struct ContactShadowSample {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
    float strength = 0.0f;
};

/// The light `light` gives at `position` (its object's), or nothing when it lights nothing:
/// disabled, inactive, or a colour, intensity or range that is not a positive number.
std::optional<PointLightSample> SamplePointLight(const PointLight& light,
                                                 const glm::vec3& position);
/// Likewise for a contact shadow: nothing when disabled, inactive, or its radius or strength is
/// not a positive number.
std::optional<ContactShadowSample> SampleContactShadow(const ContactShadow& shadow,
                                                       const glm::vec3& position);

/// `srgb` made linear, each channel held to 0..1 (NaN: 0), for light colours a designer typed.
glm::vec3 SafeLinearColor(const glm::vec3& srgb);
/// `amount` when it is a number of at least 0, else 0.
float SafeAmount(float amount);

/// Indices into `centers`/`radii` (spheres) of at most `max` that `viewProjection` can see,
/// nearest `camera` first (by centre; ties by index). `out` is cleared first.
void PickNearestInView(std::span<const glm::vec3> centers, std::span<const float> radii,
                       const glm::mat4& viewProjection, const glm::vec3& camera, std::size_t max,
                       std::vector<int>& out);

/// Fills `frame`'s lamp and contact shadow arrays with the ones that reach its view (its
/// viewProjection and cameraPosition set), nearest its camera first.
void PickViewLights(std::span<const PointLightSample> lamps,
                    std::span<const ContactShadowSample> contactShadows, LitShader::Frame& frame);

}  // namespace engine
