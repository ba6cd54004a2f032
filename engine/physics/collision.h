#pragma once
// What a collision-enter event tells a component: who hit it, how fast, and where.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0.0f};    ///< world position of the contact
    glm::vec3 normal{0.0f};   ///< world normal, pointing from the other collider towards this one
    float separation = 0.0f;  ///< negative when penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

struct Collision {
    /// The object of the other body (its rigidbody's object, or the collider's own object when
    /// it has no rigidbody).
    Ref<GameObject> gameObject;
    Ref<Collider> collider;    ///< the other collider
    Ref<Rigidbody> rigidbody;  ///< the other body, or none for a static collider
    /// Velocity of the other body relative to this one at the moment of impact, world units/s.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
