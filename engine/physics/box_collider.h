#pragma once
// A box collider: `size` (full edge lengths) around `center`, in its object's local space.

#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    ColliderShapeDesc DescribeShape() const override;

    static void Reflect(auto& r) {
        Collider::Reflect(r);
        r.Field("size", &BoxCollider::size);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::BoxCollider);
