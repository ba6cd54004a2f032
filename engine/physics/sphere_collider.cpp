/*
 * Describes the sphere by its kind and raw radius, applying no scale here.
 */
#include "engine/physics/sphere_collider.h"

namespace engine {

ColliderShapeDesc SphereCollider::DescribeShape() const {
    ColliderShapeDesc desc;
    desc.kind = ColliderShapeDesc::Kind::Sphere;
    desc.radius = radius;
    return desc;
}

}  // namespace engine
