#pragma once
// What a ray cast reports about the first thing it hits.

#include <glm/vec3.hpp>

#include "engine/core/ref.h"

namespace engine {

class Collider;
class Rigidbody;

/// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};   ///< world position of the hit
    glm::vec3 normal{0.0f};  ///< world surface normal at the hit, unit length
    float distance = 0.0f;   ///< from the ray's origin, world units
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  ///< the collider's body, or none for a static collider
    /// Index of the hit triangle in the mesh's triangle list (index / 3) for a concave mesh
    /// collider; -1 otherwise.
    int triangleIndex = -1;
};

}  // namespace engine
