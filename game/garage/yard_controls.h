#pragma once
// The player's keys in the yard beside walking (WASD and the arrows walk the worker, or drive
// the car he sits in). Keys come from engine::Input:
//
//   J / L, I / K        orbit the camera around what it follows
//   E                   get into the demo car when the worker is beside it, out again
//
// Main thread.

#include <glm/vec3.hpp>

#include "engine/camera/follow_camera.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace garage {

class YardControls : public engine::Component {
public:
    /// What J / L / I / K orbit.
    engine::Ref<engine::FollowCamera> followCamera;
    /// Camera orbit speed with J / L / I / K, degrees per second.
    float orbitSpeed = 75.0f;
    /// Who gets into the car with E, and the car: each with a Character and a MovementAbility.
    engine::Ref<engine::GameObject> worker;
    engine::Ref<engine::GameObject> car;
    /// How near the car's centre the worker must stand to get in, world units.
    float enterDistance = 3.5f;
    /// Where the worker gets out, in the car's space: beside the driver's (left) door.
    glm::vec3 exitOffset{-1.5f, 0.0f, -0.2f};

    /// Gets in and out of the demo car through the garage manager's control switch, until the
    /// deals do it. Not driving: when the worker stands within enterDistance of the car, control
    /// passes to the car with the worker hidden (its model and colliders off). Driving: control
    /// passes back (the car freezes and brakes to a stop) and the worker stands at exitOffset
    /// beside the car.
    void ToggleCar();
    /// Whether the car holds control.
    bool driving() const;

    void Update() override;

    static void Reflect(auto& r) {
        r.Field("followCamera", &YardControls::followCamera);
        r.Field("orbitSpeed", &YardControls::orbitSpeed);
        r.Field("worker", &YardControls::worker);
        r.Field("car", &YardControls::car);
        r.Field("enterDistance", &YardControls::enterDistance);
        r.Field("exitOffset", &YardControls::exitOffset);
        r.Property("driving", &YardControls::driving);
        r.Method("ToggleCar", &YardControls::ToggleCar);
    }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::YardControls);
