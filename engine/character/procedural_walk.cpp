#include "engine/character/procedural_walk.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "engine/character/character.h"
#include "engine/core/finite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr float kWalkTau = 2.0f * std::numbers::pi_v<float>;
const glm::vec3 kWalkSide{1.0f, 0.0f, 0.0f};
const glm::vec3 kWalkAlong{0.0f, 0.0f, 1.0f};

// A designer's value that is not finite counts as 0.
float WalkGiven(float v) { return std::isfinite(v) ? v : 0.0f; }

// Share of the way to a target covered in `dt` at `rate` per second; no rate: at once.
float WalkFollow(float rate, float dt) {
    rate = WalkGiven(rate);
    return rate <= 0.0f ? 1.0f : 1.0f - std::exp(-rate * dt);
}

bool WalkFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Eases `value` towards `target` by `share`, landing on it once within a hair, so that a limb
// at rest is at its rest to the bit.
void WalkEase(float& value, float target, float share) {
    value += (target - value) * share;
    if (!std::isfinite(value) || std::abs(target - value) < 1e-4f) value = target;
}

// Heading about +y of a forward direction, radians, counter-clockwise seen from above.
float WalkHeading(const glm::vec3& forward) { return std::atan2(-forward.x, -forward.z); }

// One hammer blow, 0..1 of its time, as the arm's angle forward: raised slowly, struck fast.
float HammerBlowAngle(float t) {
    const float up = t < 0.7f ? t / 0.7f : 1.0f - (t - 0.7f) / 0.3f;
    const float eased = up * up * (3.0f - 2.0f * up);
    return 30.0f + 95.0f * eased;
}

constexpr float kSprayAngle = 25.0f;
constexpr float kSprayInward = 12.0f;
constexpr float kCarryAngle = 55.0f;
constexpr float kCarryInward = 12.0f;

}  // namespace

float ProceduralWalk::LimbAngle(int limb) const {
    return limb >= 0 && limb < 4 ? angle_[static_cast<std::size_t>(limb)] : 0.0f;
}

void ProceduralWalk::LateUpdate() {
    float dt = scene().time().deltaTime;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Each field resolved once a frame: taking the rests and writing the pose use the same.
    const Parts parts{{body.get(), legLeft.get(), legRight.get(), armLeft.get(), armRight.get()},
                      {heldLeft.get(), heldRight.get()}};
    TakeRests(parts);
    const float follow = WalkFollow(ease, dt);
    Measure(dt, follow, parts.objects[0]);

    const float full = WalkGiven(fullSpeed);
    const float target =
        full > 0.0f ? std::clamp(speed_ / full, 0.0f, 1.0f) : (speed_ > 0.0f ? 1.0f : 0.0f);
    WalkEase(amplitude_, target, follow);
    for (std::size_t p = 0; p < 3; ++p) {
        const bool on = static_cast<std::size_t>(pose) == p + 1;
        WalkEase(poseWeight_[p], on ? 1.0f : 0.0f, follow);
    }
    if (pose == WalkPose::Hammer) {
        hammerClock_ += dt * std::max(WalkGiven(hammerRate), 0.0f);
        hammerClock_ -= std::floor(hammerClock_);
    } else {
        hammerClock_ = 0.0f;
    }
    Write(parts);
}

void ProceduralWalk::TakeRests(const Parts& parts) {
    const std::array<GameObject*, 5>& objects = parts.objects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (!o || rest_[i].of.get() == o) continue;
        rest_[i].of = o;
        rest_[i].position = o->transform().localPosition();
        rest_[i].rotation = o->transform().localRotation();
    }
    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* h = parts.held[i];
        GameObject* a = objects[3 + i];
        if (!h || !a || (grip_[i].of.get() == h && grip_[i].arm.get() == a)) continue;
        // A thing already under the arm follows it by itself.
        if (h == a || h->transform().IsChildOf(a->transform())) continue;
        const glm::quat toArm = glm::inverse(a->transform().rotation());
        grip_[i].of = h;
        grip_[i].arm = a;
        grip_[i].position = toArm * (h->transform().position() - a->transform().position());
        grip_[i].rotation = toArm * h->transform().rotation();
        grip_[i].localPosition = h->transform().localPosition();
        grip_[i].localRotation = h->transform().localRotation();
    }
}

void ProceduralWalk::Measure(float dt, float follow, const GameObject* b) {
    const glm::vec3 now = transform().position();
    if (!IsFinite(now)) {
        started_ = false;
        speed_ = 0.0f;
        return;
    }
    glm::vec3 moved = started_ ? now - last_ : glm::vec3(0.0f);
    moved.y = 0.0f;
    const float distance = glm::length(moved);
    last_ = now;
    started_ = true;
    // A teleport (placed in a car, at a spot) is no step; a frame of no time moves no phase.
    if (!(distance <= std::max(WalkGiven(maxStep), 0.0f)) || dt <= 0.0f) {
        speed_ = dt <= 0.0f ? speed_ : 0.0f;
    } else {
        // A walking Character's last step is steadier than one frame's distance: a frame may
        // hold no physics step, or two.
        const Character* character = gameObject().GetComponent<Character>();
        glm::vec3 velocity = character && character->enabled() && character->walks
                                 ? character->velocity()
                                 : moved / dt;
        velocity.y = 0.0f;
        speed_ = glm::length(velocity);
        if (!std::isfinite(speed_)) speed_ = 0.0f;
        const float stride = WalkGiven(strideLength);
        if (stride > 0.01f) {
            phase_ += distance / stride;
            phase_ -= std::floor(phase_);
        }
    }

    // Lean into the turn the model makes (or the object, without a body's parent).
    const Transform* turner = b && b->transform().parent() ? b->transform().parent() : &transform();
    const glm::vec3 forward = turner->forward();
    float wanted = 0.0f;
    if (IsFinite(forward) && std::abs(forward.x) + std::abs(forward.z) > 1e-4f) {
        const float heading = WalkHeading(forward);
        if (headingSeen_ && dt > 0.0f) {
            float turn = heading - lastHeading_;
            turn -= kWalkTau * std::round(turn / kWalkTau);
            const float limit = std::max(WalkGiven(maxLean), 0.0f);
            wanted = std::clamp(turn / dt * WalkGiven(turnLean) * amplitude_, -limit, limit);
        }
        lastHeading_ = heading;
        headingSeen_ = true;
    }
    if (dt > 0.0f) WalkEase(lean_, wanted, follow);
}

void ProceduralWalk::Write(const Parts& parts) {
    const float swing = std::sin(kWalkTau * phase_) * amplitude_;
    const float hammer = poseWeight_[0], spray = poseWeight_[1], carry = poseWeight_[2];
    const float leg = WalkGiven(legSwing) * swing;
    const float arm = WalkGiven(armSwing) * swing;
    // Arms go against the leg of their side.
    float armLeftAngle = -arm, armRightAngle = arm;
    armLeftAngle += (HammerBlowAngle(hammerClock_) - armLeftAngle) * hammer;
    armRightAngle += (kSprayAngle - armRightAngle) * spray;
    armLeftAngle += (kCarryAngle - armLeftAngle) * carry;
    armRightAngle += (kCarryAngle - armRightAngle) * carry;
    angle_ = {leg, -leg, armLeftAngle, armRightAngle};
    const std::array<float, 4> inward = {0.0f, 0.0f, kCarryInward * carry,
                                         -(kSprayInward * spray + kCarryInward * carry)};

    const std::array<GameObject*, 5>& objects = parts.objects;
    if (GameObject* b = objects[0]) {
        // Lowest with the legs apart, back up as they pass.
        const float dip =
            WalkGiven(bobHeight) * amplitude_ * (0.5f - 0.5f * std::cos(2.0f * kWalkTau * phase_));
        const float forward = WalkGiven(speedLean) * amplitude_;
        const glm::vec3 position = rest_[0].position - glm::vec3(0.0f, dip, 0.0f);
        const glm::quat rotation = rest_[0].rotation *
                                   glm::angleAxis(glm::radians(lean_), kWalkAlong) *
                                   glm::angleAxis(glm::radians(-forward), kWalkSide);
        if (IsFinite(position) && WalkFinite(rotation)) {
            b->transform().SetLocalPosition(position);
            b->transform().SetLocalRotation(rotation);
        }
    }
    for (std::size_t i = 1; i < objects.size(); ++i) {
        GameObject* limb = objects[i];
        if (!limb) continue;
        const glm::quat rotation = rest_[i].rotation *
                                   glm::angleAxis(glm::radians(inward[i - 1]), kWalkAlong) *
                                   glm::angleAxis(glm::radians(angle_[i - 1]), kWalkSide);
        if (WalkFinite(rotation)) limb->transform().SetLocalRotation(rotation);
    }

    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* h = parts.held[i];
        GameObject* a = objects[3 + i];
        if (!h || !a || grip_[i].of.get() != h || grip_[i].arm.get() != a) continue;
        Transform& t = h->transform();
        if (amplitude_ == 0.0f && lean_ == 0.0f && hammer == 0.0f && spray == 0.0f &&
            carry == 0.0f) {
            // At rest exactly where the scene put it.
            t.SetLocalPosition(grip_[i].localPosition);
            t.SetLocalRotation(grip_[i].localRotation);
            continue;
        }
        const Transform& at = a->transform();
        const glm::vec3 position = at.position() + at.rotation() * grip_[i].position;
        const glm::quat rotation = at.rotation() * grip_[i].rotation;
        if (IsFinite(position) && WalkFinite(rotation))
            t.SetPositionAndRotation(position, rotation);
    }
}

}  // namespace engine
