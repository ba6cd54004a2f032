#include "engine/character/character.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/character/character_movement.h"
#include "engine/core/finite.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Room kept between the capsule and what it touches, so the next sweep does not start inside.
constexpr float kSkin = 0.01f;
constexpr int kSlides = 4;
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

}  // namespace

void Character::SetWalkVelocity(const glm::vec3& velocity) {
    walk_ = IsFinite(velocity) ? glm::vec3(velocity.x, 0.0f, velocity.z) : glm::vec3(0.0f);
}

void Character::Freeze() {
    frozen_ = true;
    walk_ = velocity_ = glm::vec3(0.0f);
    fallSpeed_ = 0.0f;
    if (hideModelWhenFrozen) engine::SetActive(model, false);
}

void Character::Unfreeze() {
    frozen_ = false;
    if (hideModelWhenFrozen) engine::SetActive(model, true);
}

bool Character::FitsAt(const glm::vec3& feet) {
    const float low = std::max(0.0f, stepHeight);
    const float tall = height - low;
    if (!IsFinite(feet) || !(tall > 0.0f)) return false;
    const Collider* self = gameObject().GetComponent<Collider>();
    const Rigidbody* ownBody = self ? self->attachedRigidbody() : nullptr;
    const glm::vec3 center = feet + kUp * (low + tall * 0.5f);
    for (const Collider* c : PhysicsWorld::Of(scene()).OverlapCapsule(center, radius, tall)) {
        const bool own = c == self || (ownBody && c->attachedRigidbody() == ownBody) ||
                         &c->gameObject() == &gameObject();
        if (!own) return false;
    }
    return true;
}

glm::vec3 Character::FreePlaceNear(const glm::vec3& feet, const glm::vec3& from,
                                   const Collider* fromBody, float reach) {
    if (!IsFinite(feet) || FitsAt(feet)) return feet;
    if (!IsFinite(from) || !(reach > 0.0f) || !std::isfinite(radius) || !(radius > 0.0f))
        return feet;
    // Rings half a radius apart, nearest first, a dozen places round each: a spot a few
    // centimetres into a wall is left by a short step, not a jump.
    constexpr int kAround = 12;
    const float step = std::max(radius * 0.5f, 0.05f);
    const int rings = static_cast<int>(std::min(reach, 20.0f) / step);
    const glm::vec3 eye = from + kUp * (height * 0.5f);
    PhysicsWorld& world = PhysicsWorld::Of(scene());
    for (int ring = 1; ring <= rings; ++ring) {
        for (int i = 0; i < kAround; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / kAround;
            const glm::vec3 place =
                feet + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * (step * ring);
            if (!FitsAt(place)) continue;
            const glm::vec3 towards = place + kUp * (height * 0.5f) - eye;
            const float distance = glm::length(towards);
            RaycastHit hit;
            if (distance > 1e-4f && world.Raycast(eye, towards, hit, distance, kAllLayers,
                                                  QueryTriggers::Ignore, fromBody))
                continue;
            return place;
        }
    }
    return feet;
}

glm::vec3 Character::Sweep(const glm::vec3& center, const glm::vec3& motion, glm::vec3* normal,
                           bool* hit, glm::vec3* point) {
    *hit = false;
    const float length = glm::length(motion);
    if (length < 1e-6f) return glm::vec3(0.0f);
    RaycastHit h;
    const Collider* self = gameObject().GetComponent<Collider>();
    if (!PhysicsWorld::Of(scene()).CapsuleCast(center, center + motion, radius, height, h, self))
        return motion;
    *hit = true;
    *normal = h.normal;
    if (point) *point = h.point;
    return motion * (std::max(0.0f, h.distance - kSkin) / length);
}

glm::vec3 Character::Slide(glm::vec3 center, glm::vec3 motion) {
    const glm::vec3 start = center;
    const glm::vec3 wanted = motion;
    for (int i = 0; i < kSlides && glm::length(motion) > 1e-5f; ++i) {
        glm::vec3 normal;
        bool hit = false;
        const glm::vec3 done = Sweep(center, motion, &normal, &hit);
        center += done;
        if (!hit) break;
        // Walls are met side-on: slide along them in the horizontal plane, never up them.
        glm::vec3 wall(normal.x, 0.0f, normal.z);
        if (glm::length(wall) < 1e-4f) break;
        wall = glm::normalize(wall);
        motion -= done;
        motion -= wall * glm::dot(motion, wall);
        motion.y = 0.0f;
        if (glm::dot(motion, wanted) <= 0.0f) break;  // a corner: never bounce back
    }
    return center - start;
}

glm::vec3 Character::Move(const glm::vec3& displacement) {
    if (!IsFinite(displacement)) return glm::vec3(0.0f);
    Transform& t = transform();
    const glm::vec3 feet = t.position();
    const glm::vec3 lift(0.0f, height * 0.5f, 0.0f);
    const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
    const bool walking = glm::length(horizontal) > 1e-6f;
    // First with a step up; if that lands on something too steep to stand on (the corner of a
    // ledge too tall to climb), again at ground height, where the ledge's face stops it.
    glm::vec3 center;
    for (int attempt = walking && stepHeight > 0.0f ? 0 : 1; attempt < 2; ++attempt) {
        center = feet + lift;
        glm::vec3 normal;
        bool hit = false;
        float climbed = 0.0f;
        if (attempt == 0) {
            climbed = Sweep(center, kUp * stepHeight, &normal, &hit).y;
            center.y += climbed;
        }
        if (walking) center += Slide(center, horizontal);
        const float up = std::max(0.0f, displacement.y);
        if (up > 0.0f) center += Sweep(center, kUp * up, &normal, &hit);
        // Back down by what was climbed, then on with the downward part.
        const float down = climbed - std::min(0.0f, displacement.y);
        grounded_ = false;
        hit = false;
        if (down > 0.0f) {
            glm::vec3 point(0.0f);
            center += Sweep(center, -kUp * (down + kSkin), &normal, &hit, &point);
            grounded_ = hit && (normal.y >= std::cos(glm::radians(maxSlope)) ||
                                OnLedge(point, normal, feet.y));
        }
        if (attempt == 1 || !hit || grounded_) break;
    }
    const glm::vec3 newFeet = center - lift;
    t.SetPosition(newFeet);
    return newFeet - feet;
}

bool Character::OnLedge(const glm::vec3& point, const glm::vec3& normal, float feetY) {
    // Resting on an edge: the surface just beyond it is level, and no higher than a step.
    if (point.y - feetY > stepHeight + kSkin) return false;
    glm::vec3 inward(-normal.x, 0.0f, -normal.z);
    if (glm::length(inward) < 1e-4f) return false;
    inward = glm::normalize(inward) * 0.03f;
    RaycastHit h;
    const glm::vec3 from = point + inward + kUp * 0.05f;
    return PhysicsWorld::Of(scene()).Raycast(from, -kUp, h, 0.15f) &&
           h.normal.y >= std::cos(glm::radians(maxSlope));
}

void Character::TurnTowards(const glm::vec3& direction, float dt) {
    glm::vec3 flat(direction.x, 0.0f, direction.z);
    if (glm::length(flat) < 1e-4f) return;
    flat = glm::normalize(flat);
    Transform& t = model ? model->transform() : transform();
    // Yaw only, so the character stays upright whatever happened before.
    const glm::vec3 forward = t.forward();
    const float current = std::atan2(-forward.x, -forward.z);
    const float wanted = std::atan2(-flat.x, -flat.z);
    float delta = std::remainder(wanted - current, 2.0f * glm::pi<float>());
    const float maxTurn = glm::radians(turnSpeed) * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    t.SetRotation(glm::angleAxis(current + delta, kUp));
}

void Character::FixedUpdate() {
    if (frozen_ || !walks) return;
    if (CharacterMovement* movement = gameObject().GetComponent<CharacterMovement>();
        movement && movement->enabled())
        movement->Steer(*this);
    const float dt = time().fixedDeltaTime;
    if (!(dt > 0.0f)) return;
    const float gravity = -PhysicsWorld::Of(scene()).gravity().y;
    fallSpeed_ = grounded_ ? 0.0f : fallSpeed_ + gravity * dt;
    const glm::vec3 before = transform().position();
    // A small push down while grounded keeps it on the ground walking down a slope or a step.
    const float drop = grounded_ ? stepHeight : fallSpeed_ * dt;
    Move(walk_ * dt - kUp * drop);
    velocity_ = (transform().position() - before) / dt;
    TurnTowards(walk_, dt);
}

}  // namespace engine
