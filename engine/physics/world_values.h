#pragma once
// What registering and building a WorldState both read from the components. Internal to
// engine/physics.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_state.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine::detail {

inline BodyConfig ReadConfig(const Rigidbody& rb) {
    BodyConfig c;
    c.mass = rb.mass;
    c.drag = rb.drag;
    c.angularDrag = rb.angularDrag;
    c.useGravity = rb.useGravity;
    c.kinematic = rb.isKinematic;
    c.freezePosition = {rb.freezePositionX, rb.freezePositionY, rb.freezePositionZ};
    c.freezeRotation = {rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ};
    c.layer = rb.gameObject().layer();
    return c;
}

// A part's frame in its body's (unscaled) frame, from the local placements between them
// alone: it does not change while the body moves, so it can be compared exactly each step.
inline btTransform FrameInBody(const Collider& collider, const Transform& body) {
    glm::vec3 position = collider.center;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    const Transform* t = &collider.transform();
    for (; t && t != &body; t = t->parent()) {
        position = t->localPosition() + t->localRotation() * (t->localScale() * position);
        rotation = t->localRotation() * rotation;
    }
    return ToBt(body.lossyScale() * position, rotation);
}

inline btTransform Offset(const glm::vec3& v) {
    return btTransform(btQuaternion::getIdentity(), ToBt(v));
}

inline std::string LeftOut(const Component& c, const std::string& why) {
    return c.type().name() + " on '" + c.gameObject().name() + "': " + why +
           "; it is left out of the physics world until that is mended";
}

// Documented as 0..1; Bullet takes anything and a bounciness above 1 gains energy.
inline btScalar Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine::detail
