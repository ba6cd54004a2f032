/*
 * Stores a driver's clamped input and shows a raycast car's wheels on their objects. Rest poses
 * are captured in the car's space, and Update adds Bullet's suspension, steering and spin to them
 * to write world poses. Steering, contact and error queries go through entry_ and answer zero or
 * empty while it is null.
 */
#include "engine/physics/vehicle.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

#include "engine/physics/finite.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// NaN is tested first because std::clamp would hand it back unchanged; infinities end at -1 or 1.
float Unit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

}  // namespace

void Vehicle::SetControls(float throttle, float steer, bool handbrake) {
    throttle_ = Unit(throttle);
    steer_ = Unit(steer);
    handbrake_ = handbrake;
}

float Vehicle::forwardSpeed() const {
    const Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    // Only motion along the nose counts: velocity (3, 0, -4) with forward (0, 0, -1) gives 4, and
    // a pure sideways slide gives 0.
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

float Vehicle::steerAngle() const { return entry_ ? -glm::degrees(entry_->steering) : 0.0f; }

int Vehicle::wheelsOnGround() const {
    if (!entry_ || !entry_->action) return 0;
    int n = 0;
    for (int i = 0; i < entry_->action->getNumWheels(); ++i)
        if (entry_->action->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

std::string Vehicle::error() const {
    if (!entry_) return {};
    world_->state_->Sync(false);
    return entry_->problem;
}

std::array<GameObject*, 4> Vehicle::Wheels() const {
    // This order is the slot number shared by rest_, restOf_ and entry_->wheelIndex; an empty
    // place is null.
    return {wheelFrontLeft.get(), wheelFrontRight.get(), wheelRearLeft.get(), wheelRearRight.get()};
}

void Vehicle::TakeWheelRests() {
    const std::array<GameObject*, 4> wheels = Wheels();
    const Transform& car = transform();
    // Read only when a rest is taken: every query asks, and the rests are usually all there.
    std::optional<glm::quat> toCarRotation;
    for (std::size_t s = 0; s < 4; ++s) {
        GameObject* w = wheels[s];
        // A place that was not finite is taken again: it may have been mended since.
        if (!w || (rest_[s].taken && restOf_[s].get() == w && detail::IsFinite(rest_[s].position) &&
                   detail::IsFinite(rest_[s].rotation)))
            continue;
        if (!toCarRotation) toCarRotation = glm::inverse(car.rotation());
        const glm::quat& toCar = *toCarRotation;
        rest_[s].taken = true;
        // The offset is turned into the car's axes without dividing by scale, just as Update turns
        // it back.
        rest_[s].position = toCar * (w->transform().position() - car.position());
        rest_[s].rotation = toCar * w->transform().rotation();
        // Remembering the object makes a different one put in this slot get its own rest.
        restOf_[s] = w;
    }
}

void Vehicle::OnEnable() { PhysicsWorld::Of(scene()).AddVehicle(*this); }

void Vehicle::OnDisable() {
    if (world_) world_->RemoveVehicle(*this);
}

void Vehicle::Update() {
    // The wheel objects show what the wheels did in the last step.
    if (!entry_ || !entry_->action) return;
    const btRaycastVehicle& action = *entry_->action;
    const Transform& car = transform();
    const std::array<GameObject*, 4> wheels = Wheels();
    for (std::size_t s = 0; s < 4; ++s) {
        const int i = entry_->wheelIndex[s];
        if (!wheels[s] || i < 0 || !rest_[s].taken) continue;
        const btWheelInfo& info = action.getWheelInfo(i);
        // Compression raises the wheel: rest length 0.3 and current length 0.22 lift it by 0.08; a
        // stretched spring gives a negative lift.
        const float lift = info.getSuspensionRestLength() - info.m_raycastInfo.m_suspensionLength;
        const glm::vec3 local = rest_[s].position + glm::vec3(0.0f, lift, 0.0f);
        // The right-hand factor acts first: the wheel spins about its axle, then the spinning axle
        // is steered.
        const glm::quat turn = glm::angleAxis(info.m_steering, glm::vec3(0.0f, 1.0f, 0.0f)) *
                               glm::angleAxis(info.m_rotation, glm::vec3(1.0f, 0.0f, 0.0f));
        const glm::vec3 position = car.position() + car.rotation() * local;
        const glm::quat rotation = car.rotation() * turn * rest_[s].rotation;
        if (detail::IsFinite(position) && detail::IsFinite(rotation))
            wheels[s]->transform().SetPositionAndRotation(position, rotation);
    }
}

}  // namespace engine
