/*
 * Carries a Rigidbody's calls to its Bullet body, or stores them in pending_ while the world has
 * not built one. Each vector or rotation is checked for being finite before it is used, and
 * derived values such as force times mass are checked again. Moves are only recorded for the world
 * to pick up. OnEnable and OnDisable register the component with the scene's physics world and
 * take it out again.
 */
#include "engine/physics/rigidbody.h"

#include <stdexcept>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/finite.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// An entry can exist without a body, so both are tested; null sends callers to their fallback.
btRigidBody* BuiltBody(detail::BodyEntry* entry) {
    return entry && entry->body ? entry->body.get() : nullptr;
}

// One infinite velocity or force turns every body it touches into NaN: refused at the call.
void RequireFinite(const Rigidbody& rb, const char* what, const glm::vec3& v) {
    if (!detail::IsFinite(v))
        throw std::invalid_argument("Rigidbody on '" + rb.gameObject().name() + "': " + what + " " +
                                    detail::Show(v) + " is not finite");
}
void RequireFinite(const Rigidbody& rb, const char* what, const glm::quat& q) {
    if (!detail::IsFinite(q))
        throw std::invalid_argument("Rigidbody on '" + rb.gameObject().name() + "': " + what + " " +
                                    detail::Show(q) + " is not finite");
}

}  // namespace

glm::vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = BuiltBody(entry_)) return detail::ToGlm(b->getLinearVelocity());
    return pending_.velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    RequireFinite(*this, "velocity", velocity);
    // Bullet's velocity is overwritten only on a dynamic body. In other cases the value goes to
    // pending_, which velocity() reads only while no body is built.
    if (btRigidBody* b = BuiltBody(entry_); b && !isKinematic) {
        b->setLinearVelocity(detail::ToBt(velocity));
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping one would not
        // move.
        b->activate(true);
    } else {
        pending_.velocity = velocity;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = BuiltBody(entry_)) return detail::ToGlm(b->getAngularVelocity());
    return pending_.angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    RequireFinite(*this, "angular velocity", angularVelocity);
    if (btRigidBody* b = BuiltBody(entry_); b && !isKinematic) {
        b->setAngularVelocity(detail::ToBt(angularVelocity));
        b->activate(true);
    } else {
        pending_.angularVelocity = angularVelocity;
    }
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = BuiltBody(entry_)) return detail::ToGlm(b->getCenterOfMassPosition());
    // Without a built body there is no computed centre of mass, so the object's position stands
    // in.
    return transform().position();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    RequireFinite(*this, "force", force);
    if (isKinematic) return;
    // A zero, negative or NaN mass falls back to a tiny positive one, keeping the product below
    // usable.
    const float m = mass > 0.0f ? mass : 1e-4f;
    const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    // Bullet divides by the mass again, so multiplying here cancels it: a VelocityChange of 3 on a
    // mass of 2 becomes an impulse of 6, which changes the velocity by 3.
    const glm::vec3 f = perMass ? force * m : force;
    // Two finite factors can still overflow a float: 1e38 times a mass of 10 is infinite.
    RequireFinite(*this, "force times mass", f);
    const bool atOnce = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (btRigidBody* b = BuiltBody(entry_)) {
        atOnce ? b->applyCentralImpulse(detail::ToBt(f)) : b->applyCentralForce(detail::ToBt(f));
        b->activate(true);
    } else {
        (atOnce ? pending_.impulse : pending_.force) += f;
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition,
                                   ForceMode mode) {
    RequireFinite(*this, "force", force);
    RequireFinite(*this, "position of a force", worldPosition);
    if (isKinematic) return;
    // The off-centre part of a push turns the body.
    const glm::vec3 arm = worldPosition - worldCenterOfMass();
    // A force (10, 0, 0) applied one unit above the centre has the arm (0, 1, 0) and gives the
    // torque (0, 0, -10). A push through the centre gives none.
    const glm::vec3 torque = glm::cross(arm, force);
    // Checked before AddForce, so an overflowing cross product refuses the call before any push is
    // applied.
    RequireFinite(*this, "torque of a force", torque);
    AddForce(force, mode);
    AddTorque(torque, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    RequireFinite(*this, "torque", torque);
    if (isKinematic) return;
    const bool atOnce = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    btRigidBody* b = BuiltBody(entry_);
    glm::vec3 t = torque;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass-free modes name the angular acceleration (or change) itself: times the inertia.
        if (b) {
            // The inverse inertia is a diagonal in the body's own frame. The torque is turned into
            // that frame by the transposed basis, divided per axis and turned back: 3 about an
            // axis with inverse inertia 0.5 becomes 6. An inverse of 0 means the body cannot turn
            // about that axis, so that part becomes 0 instead of a division by zero.
            const btVector3 inv = b->getInvInertiaDiagLocal();
            const btMatrix3x3 basis = b->getWorldTransform().getBasis();
            const btVector3 local = basis.transpose() * detail::ToBt(torque);
            const btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0,
                                   inv.y() > 0 ? local.y() / inv.y() : 0,
                                   inv.z() > 0 ? local.z() / inv.z() : 0);
            t = detail::ToGlm(basis * scaled);
        }
    }
    RequireFinite(*this, "torque times inertia", t);
    if (b) {
        atOnce ? b->applyTorqueImpulse(detail::ToBt(t)) : b->applyTorque(detail::ToBt(t));
        b->activate(true);
    } else {
        (atOnce ? pending_.torqueImpulse : pending_.torque) += t;
    }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    RequireFinite(*this, "MovePosition", position);
    // Position and rotation are stored separately, so either can be requested alone; a later call
    // replaces an earlier request still waiting.
    movePosition_ = position;
}
void Rigidbody::MoveRotation(const glm::quat& rotation) {
    RequireFinite(*this, "MoveRotation", rotation);
    moveRotation_ = rotation;
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = BuiltBody(entry_);
    // A body that is not built counts as awake.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = BuiltBody(entry_)) b->activate(true);
}

std::string Rigidbody::error() const {
    if (!entry_) return {};
    // Brings the world up to date first, so the answer reflects fields changed since the last
    // step.
    world_->state_->Sync(false);
    return entry_->problem;
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(scene()).AddBody(*this); }

void Rigidbody::OnDisable() {
    // world_ is null when the body is not registered, and then there is nothing to remove.
    if (world_) world_->RemoveBody(*this);
}

}  // namespace engine
