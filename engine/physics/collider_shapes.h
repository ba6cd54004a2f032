#pragma once
// Building a collider's Bullet shape from its description and its object's scale. Internal to
// engine/physics.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/physics/collider.h"

namespace engine::detail {

/// The shape, scale applied, or null when there is nothing to build (no mesh, a zero scale).
/// A triangle-mesh shape shares the baked tree, which must outlive it.
/// A convex mesh's shape shares its face data with the other shapes of the same baked hull at the
/// same scale.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShapeDesc& desc, const glm::vec3& scale);

/// Hull face data worked out so far (not taken from another shape): for tests and benchmarks.
std::uint64_t HullFeaturesMade();

}  // namespace engine::detail
