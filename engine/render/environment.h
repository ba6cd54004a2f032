#pragma once
// The light that comes from everywhere and the haze: a sky/ground ambient (surfaces facing up
// get `ambientSky`, facing down `ambientGround`, blended between) and distance fog towards the
// sky colour. The renderer takes the first active, enabled one in the scene; without one it uses
// its Settings. Main thread only.

#include <glm/vec3.hpp>

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class Environment : public Component {
public:
    /// sRGB as typed, 0..1 (made linear before lighting, like every colour).
    glm::vec3 ambientSky{0.42f, 0.46f, 0.54f};
    glm::vec3 ambientGround{0.24f, 0.22f, 0.20f};
    /// Per world unit of distance from the camera; 0 for none.
    float fogDensity = 0.006f;

    static void Reflect(auto& r) {
        r.Field("ambientSky", &Environment::ambientSky);
        r.Field("ambientGround", &Environment::ambientGround);
        r.Field("fogDensity", &Environment::fogDensity).Range(0.0, 1.0);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::Environment);
