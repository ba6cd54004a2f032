/*
 * Passes on the box's full edge lengths unscaled; scaling and halving happen when the shape is
 * built.
 */
#include "engine/physics/box_collider.h"

namespace engine {

ColliderShapeDesc BoxCollider::DescribeShape() const {
    ColliderShapeDesc desc;
    desc.kind = ColliderShapeDesc::Kind::Box;
    desc.size = size;
    return desc;
}

}  // namespace engine
