#pragma once
// A soft dark patch on the ground under its object (a car, a person), where the light's shadow
// map does not reach or the object stands in the shade: up-facing surfaces near the object's
// base height, within `radius` of its position across the ground, lose up to `strength` of
// their ambient and lamp light. No extra draw: the lit shader takes the few
// (LitShader::kMaxContactShadows) enabled ones nearest the camera as uniforms. Main thread only.

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class ContactShadow : public Component {
public:
    /// World units across the ground from the object's position to where the patch ends.
    float radius = 1.0f;
    /// Share of the light taken at the middle, 0 (none) to 1 (black).
    float strength = 0.6f;

    static constexpr float kMaxRadius = 20.0f;

    static void Reflect(auto& r) {
        r.Field("radius", &ContactShadow::radius).Range(0.0, kMaxRadius);
        r.Field("strength", &ContactShadow::strength).Range(0.0, 1.0);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::ContactShadow);
