#pragma once
// A walking character: an upright capsule moved by sweeps, not by the simulation, so it never
// tips over and goes only where there is room. Each physics step it sweeps from where it
// stands along the velocity its abilities ask for: up by stepHeight (so a kerb or a stair is
// climbed), along the ground sliding along whatever it meets (walls, cars, buildings), then
// down to the ground again, falling with gravity where there is none.
//
// Its object's position is the capsule's bottom (the feet). Give the object a CapsuleCollider
// and a kinematic Rigidbody of the same size so that balls and cars meet it; the sweeps pass
// through the character's own colliders. Freeze stops it where it stands (a worker who got
// into a car), and turns its model off when hideModelWhenFrozen.
//
// With `walks` off the character moves nothing itself: something else moves its object (a car's
// Rigidbody and Vehicle), and the Character is only what every character has, freeze and
// unfreeze and the model, so that a switch of control treats a worker and a car alike. A frozen
// car's VehicleDriving brakes it to a stop. Main thread only.

#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;
class GameObject;

class Character : public Component {
public:
    float radius = 0.35f;
    float height = 1.8f;       ///< end to end
    float stepHeight = 0.3f;   ///< highest ledge climbed without a jump
    float maxSlope = 45.0f;    ///< steepest ground stood on, degrees
    float turnSpeed = 720.0f;  ///< degrees per second towards the walking direction
    /// What turns to face where the character walks (and is hidden while frozen when asked);
    /// none: the character's own object turns.
    Ref<GameObject> model;
    bool hideModelWhenFrozen = false;
    /// Off: no capsule, no sweeps, no gravity; only freeze, unfreeze and the model.
    bool walks = true;

    /// Horizontal velocity wanted for the next steps, world units/s (abilities set it).
    void SetWalkVelocity(const glm::vec3& velocity);
    glm::vec3 walkVelocity() const { return walk_; }
    /// Velocity of the last step, world units/s.
    glm::vec3 velocity() const { return velocity_; }
    bool grounded() const { return grounded_; }

    void Freeze();
    void Unfreeze();
    bool frozen() const { return frozen_; }

    /// Moves the capsule by `displacement` the way a step does (climbing and sliding), without
    /// gravity. Returns the displacement it managed.
    glm::vec3 Move(const glm::vec3& displacement);

    /// Whether the capsule has room with its feet at `feet`: nothing solid but its own colliders
    /// above its step height (a kerb underfoot is climbed, so it does not count).
    bool FitsAt(const glm::vec3& feet);
    /// Where to put the character down at `feet`: there when it fits, else the nearest place
    /// round it, within `reach` metres, that fits and is in plain sight of `from` at half the
    /// character's height, seen past the colliders of `fromBody`'s body (a place behind a
    /// wall is not near); else `feet`. For stepping out of a car left against a wall.
    glm::vec3 FreePlaceNear(const glm::vec3& feet, const glm::vec3& from, const Collider* fromBody,
                            float reach = 2.0f);

    void FixedUpdate() override;

    static void Reflect(auto& r) {
        r.Field("radius", &Character::radius);
        r.Field("height", &Character::height);
        r.Field("stepHeight", &Character::stepHeight);
        r.Field("maxSlope", &Character::maxSlope);
        r.Field("turnSpeed", &Character::turnSpeed);
        r.Field("model", &Character::model);
        r.Field("hideModelWhenFrozen", &Character::hideModelWhenFrozen);
        r.Field("walks", &Character::walks);
        r.Method("Freeze", &Character::Freeze);
        r.Method("Unfreeze", &Character::Unfreeze);
    }

private:
    // Sweeps the capsule's centre by `motion`; returns how far it got (stopping short of
    // anything by a skin) and the surface normal met, if any.
    glm::vec3 Sweep(const glm::vec3& center, const glm::vec3& motion, glm::vec3* normal, bool* hit,
                    glm::vec3* point = nullptr);
    // Whether a hit at `point` is the edge of level ground at most a step above `feetY`.
    bool OnLedge(const glm::vec3& point, const glm::vec3& normal, float feetY);
    glm::vec3 Slide(glm::vec3 center, glm::vec3 motion);
    void TurnTowards(const glm::vec3& direction, float dt);

    glm::vec3 walk_{0.0f};
    glm::vec3 velocity_{0.0f};
    float fallSpeed_ = 0.0f;
    bool grounded_ = false;
    bool frozen_ = false;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::Character);
