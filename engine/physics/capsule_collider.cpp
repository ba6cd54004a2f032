/*
 * Describes the capsule in unscaled local units; the enum's 0, 1 and 2 are the description's axis
 * numbers.
 */
#include "engine/physics/capsule_collider.h"

namespace engine {

ColliderShapeDesc CapsuleCollider::DescribeShape() const {
    ColliderShapeDesc desc;
    desc.kind = ColliderShapeDesc::Kind::Capsule;
    desc.radius = radius;
    desc.height = height;
    desc.axis = static_cast<int>(axis);
    return desc;
}

}  // namespace engine
