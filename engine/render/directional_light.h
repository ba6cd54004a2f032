#pragma once
// A light from far away, like the sun: it shines along its object's forward() (local -z), the
// same strength everywhere. The renderer lights the scene with the first active, enabled one
// it finds. Main thread only.

#include <glm/vec3.hpp>

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class DirectionalLight : public Component {
public:
    /// sRGB as typed, 0..1; made linear, then multiplied by `intensity`.
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    /// Whether objects in this light cast shadows.
    bool shadows = true;

    static void Reflect(auto& r) {
        r.Field("color", &DirectionalLight::color);
        r.Field("intensity", &DirectionalLight::intensity);
        r.Field("shadows", &DirectionalLight::shadows);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::DirectionalLight);
