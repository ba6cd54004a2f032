// Vehicles: each Vehicle's btRaycastVehicle, bound to the btRigidBody of its object's body and
// made again whenever that body is rebuilt (its centre of mass, which the wheels' places are
// measured from, may have moved) or replaced. Bullet's vehicle keeps a bare pointer to its
// chassis, so it must never outlive the body it was made for.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/finite.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"
#include "engine/physics/world_state.h"
#include "engine/scene/game_object.h"

namespace engine::detail {
namespace {

constexpr int kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;
// Below this speed, world units/s, pulling back reverses (pushing forward drives) instead of
// braking.
constexpr float kStandstill = 0.5f;

// The wheels' rays: solid colliders on layers that meet the car's, never the car itself nor a
// trigger. Bullet's own raycaster sees rigid bodies only, so a car would fall through a static
// floor.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, const btCollisionObject& self, int layer,
                   std::uint32_t mask)
        : world_(world), self_(self), layer_(layer), mask_(mask) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Closest final : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btCollisionObject* self = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == self || o->hasContactResponse() == false) return false;
                return ClosestRayResultCallback::needsCollision(proxy);
            }
        } ray(from, to);
        ray.self = &self_;
        // The approximate default misses a big box's top by centimetres: the car would float.
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        ray.m_collisionFilterGroup = 1 << layer_;
        ray.m_collisionFilterMask = static_cast<int>(mask_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        // Bullet's vehicle only asks whether there was ground; it drives on the fixed body.
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btCollisionObject& self_;
    int layer_;
    std::uint32_t mask_;
};

// Bullet's vehicle with the arcade parts around its step: the driver's controls turned into
// engine force, brakes and steering first, an anti-roll bar after.
class ArcadeVehicle final : public btRaycastVehicle {
public:
    ArcadeVehicle(const btVehicleTuning& tuning, btRigidBody* chassis,
                  btVehicleRaycaster* raycaster, VehicleEntry& entry)
        : btRaycastVehicle(tuning, chassis, raycaster), entry_(entry) {}

    void updateAction(btCollisionWorld* world, btScalar dt) override {
        const Vehicle& v = *entry_.vehicle;
        btRigidBody& chassis = *getRigidBody();
        const bool idle = v.throttle() == 0.0f && v.steer() == 0.0f;
        // A parked car that fell asleep stays asleep; the springs would only fight gravity.
        if (!chassis.isActive()) {
            if (idle) return;
            chassis.activate(true);
        }
        Drive(v, chassis, dt);
        btRaycastVehicle::updateAction(world, dt);
        for (int i = 0; i < getNumWheels(); ++i) entry_.spin[Slot(i)] = getWheelInfo(i).m_rotation;
        AntiRoll(v, chassis, dt);
    }

private:
    // The slot (front left ...) of Bullet's wheel i.
    std::size_t Slot(int i) const {
        for (std::size_t s = 0; s < 4; ++s)
            if (entry_.wheelIndex[s] == i) return s;
        return 0;
    }

    void Drive(const Vehicle& v, btRigidBody& chassis, btScalar dt) {
        const btVector3 forward = -chassis.getWorldTransform().getBasis().getColumn(2);
        const float speed = forward.dot(chassis.getLinearVelocity());
        const float t = v.throttle();
        float force = 0.0f, brake = 0.0f;
        // The push fades to nothing at the top speed of its direction.
        auto fade = [](float speed, float top) {
            return top > 0.0f ? std::clamp(1.0f - speed / top, 0.0f, 1.0f) : 0.0f;
        };
        if (t > 0.0f) {
            if (speed < -kStandstill)
                brake = v.brakeForce * t;
            else
                force = v.engineForce * t * fade(speed, v.maxSpeed);
        } else if (t < 0.0f) {
            if (speed > kStandstill)
                brake = v.brakeForce * -t;
            else
                force = v.engineForce * t * fade(-speed, v.maxReverseSpeed);
        }
        if (v.handbrake()) {
            force = 0.0f;
            brake = std::max(brake, v.brakeForce);
        }
        if (force == 0.0f && brake == 0.0f) brake = v.rollingResistance;

        // The steering limit closes with speed: full lock when parking, a touch at speed.
        const float share =
            v.maxSpeed > 0.0f ? std::clamp(std::abs(speed) / v.maxSpeed, 0.0f, 1.0f) : 0.0f;
        const float limit =
            glm::radians(v.maxSteerAngle + (v.steerAngleAtMaxSpeed - v.maxSteerAngle) * share);
        // Bullet turns a wheel to the left for a positive angle.
        const float target = -v.steer() * std::abs(limit);
        const float rate = glm::radians(std::abs(v.steerSpeed)) * dt;
        entry_.steering += std::clamp(target - entry_.steering, -rate, rate);

        const int n = getNumWheels();
        for (std::size_t s = 0; s < 4; ++s) {
            const int i = entry_.wheelIndex[s];
            if (i < 0) continue;
            // Bullet pushes along the chassis' +z; the car's forward is -z.
            applyEngineForce(-force / static_cast<float>(n), i);
            // Bullet takes the brake as the most impulse a wheel may take off in one step.
            setBrake(std::abs(brake) * dt / static_cast<float>(n), i);
            setSteeringValue(s == kFrontLeft || s == kFrontRight ? entry_.steering : 0.0f, i);
        }
    }

    void AntiRoll(const Vehicle& v, btRigidBody& chassis, btScalar dt) {
        if (chassis.getInvMass() <= 0.0f) return;
        const float mass = 1.0f / chassis.getInvMass();
        const std::pair<int, int> axles[] = {{kFrontLeft, kFrontRight}, {kRearLeft, kRearRight}};
        for (const auto& [l, r] : axles) {
            const int il = entry_.wheelIndex[static_cast<std::size_t>(l)];
            const int ir = entry_.wheelIndex[static_cast<std::size_t>(r)];
            if (il < 0 || ir < 0) continue;
            const btWheelInfo& left = getWheelInfo(il);
            const btWheelInfo& right = getWheelInfo(ir);
            auto compression = [](const btWheelInfo& w) {
                return w.m_raycastInfo.m_isInContact
                           ? w.getSuspensionRestLength() - w.m_raycastInfo.m_suspensionLength
                           : 0.0f;
            };
            const float push = v.antiRoll * mass * (compression(left) - compression(right)) * dt;
            if (push == 0.0f || !std::isfinite(push)) continue;
            const btVector3 up = -left.m_raycastInfo.m_wheelDirectionWS;
            const btVector3 com = chassis.getCenterOfMassPosition();
            chassis.applyImpulse(up * push, left.m_raycastInfo.m_hardPointWS - com);
            chassis.applyImpulse(up * -push, right.m_raycastInfo.m_hardPointWS - com);
        }
    }

    VehicleEntry& entry_;
};

// The tuning the Bullet vehicle is made from, in a fixed order: a change of any means a rebind.
std::vector<float> TuningOf(const Vehicle& v) {
    return {v.wheelRadius,
            v.suspensionRestLength,
            v.suspensionTravel,
            v.suspensionStiffness,
            v.dampingCompression,
            v.dampingRelaxation,
            v.grip,
            v.rollInfluence};
}

// The first value of a vehicle that cannot go to Bullet, or empty.
std::string ValueProblem(const Vehicle& v) {
    const std::pair<const char*, float> values[] = {
        {"wheelRadius", v.wheelRadius},
        {"suspensionRestLength", v.suspensionRestLength},
        {"suspensionTravel", v.suspensionTravel},
        {"suspensionStiffness", v.suspensionStiffness},
        {"dampingCompression", v.dampingCompression},
        {"dampingRelaxation", v.dampingRelaxation},
        {"grip", v.grip},
        {"rollInfluence", v.rollInfluence},
        {"antiRoll", v.antiRoll},
        {"engineForce", v.engineForce},
        {"brakeForce", v.brakeForce},
        {"rollingResistance", v.rollingResistance},
        {"maxSpeed", v.maxSpeed},
        {"maxReverseSpeed", v.maxReverseSpeed},
        {"maxSteerAngle", v.maxSteerAngle},
        {"steerAngleAtMaxSpeed", v.steerAngleAtMaxSpeed},
        {"steerSpeed", v.steerSpeed},
    };
    for (const auto& [name, value] : values)
        if (!std::isfinite(value)) return std::string(name) + " " + Show(value) + " is not finite";
    const std::pair<const char*, float> positive[] = {
        {"wheelRadius", v.wheelRadius},
        {"suspensionRestLength", v.suspensionRestLength},
        {"suspensionStiffness", v.suspensionStiffness},
    };
    for (const auto& [name, value] : positive)
        if (!(value > 0.0f)) return std::string(name) + " " + Show(value) + " is not above 0";
    if (v.suspensionTravel < 0.0f)
        return "suspensionTravel " + Show(v.suspensionTravel) + " is below 0";
    return {};
}

std::string LeftOut(const Vehicle& v, const std::string& why) {
    return "Vehicle on '" + v.gameObject().name() + "': " + why +
           "; it is left out of the physics world until that is mended";
}

}  // namespace

void WorldState::AddVehicle(PhysicsWorld& owner, Vehicle& vehicle) {
    auto v = std::make_unique<VehicleEntry>();
    v->vehicle = &vehicle;
    v->handle = vehicle.handle();
    vehicle.entry_ = v.get();
    vehicle.world_ = &owner;
    vehicles.push_back(std::move(v));
}

void WorldState::RemoveVehicle(Vehicle& vehicle) {
    VehicleEntry* v = vehicle.entry_;
    if (!v) return;
    UnbindVehicle(*v);
    std::erase_if(vehicles, [v](const auto& p) { return p.get() == v; });
    vehicle.entry_ = nullptr;
    vehicle.world_ = nullptr;
}

void WorldState::UnbindVehicle(VehicleEntry& v) {
    if (v.inWorld) world->removeAction(v.action.get());
    v.inWorld = false;
    v.action.reset();
    v.raycaster.reset();
    v.body = nullptr;
    v.wheelIndex.fill(-1);
}

void WorldState::UnbindVehiclesOf(const BodyEntry& body) {
    for (auto& v : vehicles)
        if (v->body == &body) UnbindVehicle(*v);
}

void WorldState::SyncVehicles() {
    for (auto& up : vehicles) {
        VehicleEntry& v = *up;
        Vehicle& vehicle = *v.vehicle;
        std::string why = ValueProblem(vehicle);
        bool ownValue = !why.empty();
        BodyEntry* body = nullptr;
        if (why.empty()) {
            const Rigidbody* rb = vehicle.gameObject().GetComponent<Rigidbody>();
            body = rb ? rb->entry_ : nullptr;
            if (!body || rb->isKinematic)
                why = "it needs a dynamic Rigidbody on its object";
            else if (!body->inWorld)
                why = "its Rigidbody is out of the physics world";
            else if (body->solids.empty())
                why = "its Rigidbody has no solid collider";
        }
        const std::array<GameObject*, 4> wheels = vehicle.Wheels();
        if (why.empty() && std::none_of(wheels.begin(), wheels.end(), [](auto* w) { return w; }))
            why = "it has no wheels";
        if (why.empty()) {
            // Where the springs hang from comes from the wheels' places.
            vehicle.TakeWheelRests();
            for (std::size_t s = 0; s < 4 && why.empty(); ++s)
                if (wheels[s] &&
                    !(IsFinite(vehicle.rest_[s].position) && IsFinite(vehicle.rest_[s].rotation)))
                    why = "the place of its wheel '" + wheels[s]->name() + "' is not finite";
            if (!why.empty()) ownValue = true;
        }
        std::string problem = why.empty() ? why : LeftOut(vehicle, why);
        if (problem != v.problem) {
            // The body's own reasons are told by the body.
            if (!problem.empty() && ownValue) Warn(problem);
            v.problem = std::move(problem);
        }
        if (!v.problem.empty()) {
            UnbindVehicle(v);
            continue;
        }
        std::array<const GameObject*, 4> objects;
        std::copy(wheels.begin(), wheels.end(), objects.begin());
        if (!v.action || v.body != body || v.bodyBuild != body->builds ||
            v.tuning != TuningOf(vehicle) || v.wheelObjects != objects)
            BindVehicle(v, *body);
    }
}

void WorldState::BindVehicle(VehicleEntry& v, BodyEntry& body) {
    UnbindVehicle(v);
    Vehicle& vehicle = *v.vehicle;
    btRigidBody& chassis = *body.body;
    const int layer = body.config.layer;
    v.raycaster = std::make_unique<WheelRaycaster>(*world, chassis, layer,
                                                   layerMasks[static_cast<std::size_t>(layer)]);

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = vehicle.suspensionStiffness;
    tuning.m_suspensionCompression = std::max(0.0f, vehicle.dampingCompression);
    tuning.m_suspensionDamping = std::max(0.0f, vehicle.dampingRelaxation);
    tuning.m_maxSuspensionTravelCm = vehicle.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = std::max(0.0f, vehicle.grip);
    // Newtons, whatever the mass: room for a hard landing of this car on one wheel.
    const float mass = chassis.getInvMass() > 0.0f ? 1.0f / chassis.getInvMass() : 1.0f;
    tuning.m_maxSuspensionForce = mass * std::max(9.81f, glm::length(gravity)) * 4.0f;
    auto action = std::make_unique<ArcadeVehicle>(tuning, &chassis, v.raycaster.get(), v);
    // Bullet's right, up and forward are x, y and z of the chassis.
    action->setCoordinateSystem(0, 1, 2);

    const glm::vec3 com = body.centerOfMass;
    const std::array<GameObject*, 4> wheels = vehicle.Wheels();
    for (std::size_t s = 0; s < 4; ++s) {
        if (!wheels[s]) continue;
        // The spring hangs from above the wheel's resting centre by its length at rest.
        const glm::vec3 hang =
            vehicle.rest_[s].position + glm::vec3(0.0f, vehicle.suspensionRestLength, 0.0f) - com;
        btWheelInfo& w =
            action->addWheel(ToBt(hang), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                             vehicle.suspensionRestLength, vehicle.wheelRadius, tuning, s <= 1);
        w.m_rollInfluence = vehicle.rollInfluence;
        w.m_rotation = v.spin[s];
        v.wheelIndex[s] = action->getNumWheels() - 1;
    }
    action->resetSuspension();
    for (int i = 0; i < action->getNumWheels(); ++i) action->updateWheelTransform(i, false);
    world->addAction(action.get());
    v.action = std::move(action);
    v.inWorld = true;
    v.body = &body;
    v.bodyBuild = body.builds;
    v.tuning = TuningOf(vehicle);
    std::copy(wheels.begin(), wheels.end(), v.wheelObjects.begin());
}

}  // namespace engine::detail
