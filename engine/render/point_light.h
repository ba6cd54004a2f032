#pragma once
// A lamp: light from its object's position in every direction, fading softly to nothing at
// `range`. It lights diffuse and a little highlight, casts no shadow. The renderer lights each
// view with the few (LitShader::kMaxPointLights) enabled ones nearest the camera whose reach the
// view can see. Main thread only.

#include <glm/vec3.hpp>

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class PointLight : public Component {
public:
    /// sRGB as typed, 0..1; multiplied by `intensity` (after it is made linear).
    glm::vec3 color{1.0f, 0.9f, 0.75f};
    /// 0 lights nothing; values past kMaxIntensity are taken as it.
    float intensity = 1.0f;
    /// World units from the lamp where its light ends; 0 lights nothing, past kMaxRange taken as
    /// it.
    float range = 5.0f;

    static constexpr float kMaxIntensity = 16.0f;
    static constexpr float kMaxRange = 100.0f;

    static void Reflect(auto& r) {
        r.Field("color", &PointLight::color);
        r.Field("intensity", &PointLight::intensity).Range(0.0, kMaxIntensity);
        r.Field("range", &PointLight::range).Range(0.0, kMaxRange);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::PointLight);
