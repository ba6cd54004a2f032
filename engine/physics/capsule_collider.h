#pragma once
// A capsule collider along one local axis: `height` from end to end (caps included, never less
// than the diameter), `radius` of the caps. Scale: the height follows the scale of its axis, the
// radius the largest of the two others.

#include <span>

#include "engine/physics/collider.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    // Scene data may name the axis as well as number it.
    static constexpr EnumEntry<Axis> kAxisNames[] = {
        {"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}};
    friend constexpr std::span<const EnumEntry<Axis>> EnumEntries(Axis) { return kAxisNames; }

    float radius = 0.5f;
    float height = 2.0f;
    Axis axis = Axis::Y;

    ColliderShapeDesc DescribeShape() const override;

    static void Reflect(auto& r) {
        Collider::Reflect(r);
        r.Field("radius", &CapsuleCollider::radius);
        r.Field("height", &CapsuleCollider::height);
        r.Field("axis", &CapsuleCollider::axis);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::CapsuleCollider);
