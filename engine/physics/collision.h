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
    /// World position of the contact: midway between the two surfaces' nearest points.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};   ///< world normal, pointing from the other collider towards this one
    float separation = 0.0f;  ///< at most 1 mm; negative when penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

struct Collision {
    /// The object of the other body (its rigidbody's object, or the collider's own object when
    /// it has no rigidbody).
    Ref<GameObject> gameObject;
    Ref<Collider> collider;    ///< the other collider
    Ref<Rigidbody> rigidbody;  ///< the other body, or none for a static collider
    /// Velocity of the other body relative to this one as they came together, world units/s:
    /// read before the step, or, when the solver already held them back in an earlier step
    /// while still apart (a fast body slowed ahead of the hit), before that step.
    glm::vec3 relativeVelocity{0.0f};
    /// Every point where the two touch (none where they are only about to).
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
