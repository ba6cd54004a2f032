#pragma once
// A rigid body: makes its object (with the solid colliders on it and on its children) move as
// one body. Dynamic bodies are moved by the simulation and write their pose back to their
// object after every step; kinematic bodies are moved by the game and push dynamic ones.
//
// How the object's placement and the body meet:
//   - setting the object's position or rotation teleports the body (dynamic or kinematic);
//   - MovePosition / MoveRotation move a kinematic body through the next step (it gets the
//     velocity of that motion, pushes what is in its way and sweeps through triggers), and the
//     object follows at the end of that step; on a dynamic body they teleport it.
//
// The public fields are scene configuration and may be changed at any time; the world takes
// them up before its next step. Velocities are in world units per second (radians per second
// for angular ones) in world space. Main thread only.
//
// Nothing that is not finite reaches the simulation: the calls below throw
// std::invalid_argument (changing nothing) for a value that is not finite, and a body whose mass,
// drag or pose is not finite is kept out of the world (see error()) until it is mended. A force
// or impulse that is finite but too large for the body's mass (its velocity would overflow) stops
// the body at the next step instead: its velocities and forces are dropped, and stderr says so.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;

namespace detail {
class WorldState;
struct BodyEntry;
}  // namespace detail

enum class ForceMode {
    Force,           ///< N, spread over the next step
    Acceleration,    ///< m/s², spread over the next step, whatever the mass
    Impulse,         ///< N·s, at once
    VelocityChange,  ///< m/s, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;  ///< kg, dynamic bodies only
    /// Share of the velocity lost per second, 0..1 (0: none).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    /// Locks along / about the world axes (a walking character locks rotation about x and z).
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    /// Centre of mass in world space (the volume-weighted middle of the body's colliders).
    glm::vec3 worldCenterOfMass() const;

    /// Dynamic bodies only; forces act during the next step. Nothing happens on a kinematic body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    bool IsSleeping() const;
    void WakeUp();

    /// Why the physics world keeps this enabled body out, or empty: a mass that is not finite, a
    /// NaN drag or angular drag, or an object whose position or rotation is not finite (said
    /// once on stderr too). Its solid colliders are out with it.
    std::string error() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(auto& r) {
        r.Field("mass", &Rigidbody::mass);
        r.Field("drag", &Rigidbody::drag);
        r.Field("angularDrag", &Rigidbody::angularDrag);
        r.Field("useGravity", &Rigidbody::useGravity);
        r.Field("isKinematic", &Rigidbody::isKinematic);
        r.Field("freezePositionX", &Rigidbody::freezePositionX);
        r.Field("freezePositionY", &Rigidbody::freezePositionY);
        r.Field("freezePositionZ", &Rigidbody::freezePositionZ);
        r.Field("freezeRotationX", &Rigidbody::freezeRotationX);
        r.Field("freezeRotationY", &Rigidbody::freezeRotationY);
        r.Field("freezeRotationZ", &Rigidbody::freezeRotationZ);
    }

private:
    friend class detail::WorldState;

    // What the game asked for before the world built the body; handed over when it does.
    struct Pending {
        glm::vec3 velocity{0.0f};
        glm::vec3 angularVelocity{0.0f};
        glm::vec3 force{0.0f}, torque{0.0f};           // per second, over the next step
        glm::vec3 impulse{0.0f}, torqueImpulse{0.0f};  // at once
    };

    PhysicsWorld* world_ = nullptr;
    detail::BodyEntry* entry_ = nullptr;
    Pending pending_;
    std::optional<glm::vec3> movePosition_;
    std::optional<glm::quat> moveRotation_;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::Rigidbody);
