#pragma once
// A car on raycast wheels (Bullet's btRaycastVehicle): put it on the object that holds a dynamic
// Rigidbody with a convex collider (a box, or a convex MeshCollider of the body), and name four
// wheel objects, children of that object. Each wheel's place at rest (its local position when
// the vehicle first binds, the tyre touching the ground at the car's base) is where its
// suspension hangs from; each step a ray from above it finds the ground, the spring carries the
// car there, and the tyre pushes it along and sideways with the grip it has. The wheel objects
// are moved to show it: they spin with the road, the front ones turn with the steering, and they
// ride up and down with the suspension (their own local rotation is kept under that).
//
// Arcade tuning rather than a simulation: the engine force fades to nothing at maxSpeed (and
// maxReverseSpeed backwards), the steering angle shrinks with speed towards
// steerAngleAtMaxSpeed, the tyres' side forces act low (rollInfluence) and an anti-roll bar
// evens out the two sides of each axle, so that the car leans little and does not tip over a
// kerb. Coasting, it slows by rollingResistance.
//
// SetControls is how a driver drives it, once per physics step or less: throttle forward,
// pulled back it brakes while rolling forward and then reverses (the other way round when
// rolling backwards), and the handbrake holds the wheels. Controls stay until set again.
//
// The physics world keeps the Bullet vehicle bound to its object's body whatever happens to it:
// rebuilt when the body is (a collider added, a shape rebaked after a dent, the mass changed),
// dropped when the body goes (its Rigidbody disabled or destroyed, its object switched off) and
// made again when it comes back. A vehicle with a value it cannot take (not finite, a radius or
// spring that is not positive), without a dynamic body, or without wheels is kept out of the
// world: error() says why (stderr too, once), and it takes part again once that is mended.
// Main thread only.

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;
class PhysicsWorld;

namespace detail {
class WorldState;
struct VehicleEntry;
}  // namespace detail

class Vehicle : public Component {
public:
    /// The wheel objects, children of this object; a wheel left empty is not there. The front
    /// ones steer; all four drive.
    Ref<GameObject> wheelFrontLeft, wheelFrontRight, wheelRearLeft, wheelRearRight;
    float wheelRadius = 0.34f;  ///< world units
    /// Length of the spring at rest, and how far it may compress or stretch from there.
    float suspensionRestLength = 0.3f;
    float suspensionTravel = 0.2f;
    /// Spring rate per kilogram of car (the car sinks about 9.81 / (4 × stiffness) on four).
    float suspensionStiffness = 45.0f;
    /// Damping per kilogram, while the spring compresses and while it stretches again.
    float dampingCompression = 4.4f;
    float dampingRelaxation = 5.0f;
    /// Tyre grip: how far the tyre's push may go beyond the load on it before it slides.
    float grip = 1.8f;
    /// Where the tyres' side forces act: 0 at the centre of mass (no lean), 1 at the road.
    float rollInfluence = 0.08f;
    /// Anti-roll bar per axle, per kilogram of car: pushes the compressed side up and the
    /// other down by this times the difference of their compression.
    float antiRoll = 30.0f;
    /// Newtons of push at full throttle (spread over the driven wheels) and of brakes.
    float engineForce = 7000.0f;
    float brakeForce = 9000.0f;
    /// Slowing while coasting, newtons.
    float rollingResistance = 400.0f;
    /// World units/s where the engine stops pushing, forward and backwards.
    float maxSpeed = 14.0f;
    float maxReverseSpeed = 4.0f;
    /// Steering angle at a standstill and at maxSpeed, degrees; how fast the wheels turn, °/s.
    float maxSteerAngle = 34.0f;
    float steerAngleAtMaxSpeed = 9.0f;
    float steerSpeed = 160.0f;

    /// `throttle` -1..1 (forward, or pulled back: brake then reverse), `steer` -1..1 (right
    /// positive), `handbrake` locks every wheel. Values outside are taken as the nearer end; a
    /// NaN counts as 0.
    void SetControls(float throttle, float steer, bool handbrake = false);
    /// Stops pushing and brakes (a driver who got out): SetControls(0, 0, true).
    void Park() { SetControls(0.0f, 0.0f, true); }
    float throttle() const { return throttle_; }
    float steer() const { return steer_; }
    bool handbrake() const { return handbrake_; }

    /// Speed along the car's forward (its object's -z), world units/s; negative backwards.
    float forwardSpeed() const;
    /// The front wheels' angle now, degrees, positive to the right.
    float steerAngle() const;
    /// Wheels touching the ground after the last step.
    int wheelsOnGround() const;
    /// Why the physics world keeps this enabled vehicle out, or empty.
    std::string error() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(auto& r) {
        r.Field("wheelFrontLeft", &Vehicle::wheelFrontLeft);
        r.Field("wheelFrontRight", &Vehicle::wheelFrontRight);
        r.Field("wheelRearLeft", &Vehicle::wheelRearLeft);
        r.Field("wheelRearRight", &Vehicle::wheelRearRight);
        r.Field("wheelRadius", &Vehicle::wheelRadius);
        r.Field("suspensionRestLength", &Vehicle::suspensionRestLength);
        r.Field("suspensionTravel", &Vehicle::suspensionTravel);
        r.Field("suspensionStiffness", &Vehicle::suspensionStiffness);
        r.Field("dampingCompression", &Vehicle::dampingCompression);
        r.Field("dampingRelaxation", &Vehicle::dampingRelaxation);
        r.Field("grip", &Vehicle::grip);
        r.Field("rollInfluence", &Vehicle::rollInfluence);
        r.Field("antiRoll", &Vehicle::antiRoll);
        r.Field("engineForce", &Vehicle::engineForce);
        r.Field("brakeForce", &Vehicle::brakeForce);
        r.Field("rollingResistance", &Vehicle::rollingResistance);
        r.Field("maxSpeed", &Vehicle::maxSpeed);
        r.Field("maxReverseSpeed", &Vehicle::maxReverseSpeed);
        r.Field("maxSteerAngle", &Vehicle::maxSteerAngle);
        r.Field("steerAngleAtMaxSpeed", &Vehicle::steerAngleAtMaxSpeed);
        r.Field("steerSpeed", &Vehicle::steerSpeed);
        r.Property("forwardSpeed", &Vehicle::forwardSpeed);
        r.Property("wheelsOnGround", &Vehicle::wheelsOnGround);
        r.Property("error", &Vehicle::error);
        r.Method("Park", &Vehicle::Park);
    }

private:
    friend class detail::WorldState;

    /// Where a wheel object sits at rest, in this object's space; taken once, before the
    /// vehicle first moves it.
    struct WheelRest {
        bool taken = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::array<GameObject*, 4> Wheels() const;
    void TakeWheelRests();

    PhysicsWorld* world_ = nullptr;
    detail::VehicleEntry* entry_ = nullptr;
    float throttle_ = 0.0f;
    float steer_ = 0.0f;
    bool handbrake_ = false;
    std::array<WheelRest, 4> rest_{};
    std::array<Ref<GameObject>, 4> restOf_{};  // the objects the rests were taken from
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::Vehicle);
