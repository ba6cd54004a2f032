#pragma once
// A sphere collider of `radius` around `center`. A sphere stays round under non-uniform scale:
// the radius is scaled by the largest axis of the object's scale.

#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShapeDesc DescribeShape() const override;

    static void Reflect(auto& r) {
        Collider::Reflect(r);
        r.Field("radius", &SphereCollider::radius);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::SphereCollider);
