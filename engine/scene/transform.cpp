#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/game_object.h"

namespace engine {

// World values fold the parent chain in a loop, from this transform up: a recursion would
// overflow the stack on a deep enough chain.

glm::vec3 Transform::position() const {
    // The local position is expressed in the parent's space, so the parent's full matrix applies
    // to it, scale included.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    glm::quat world = localRotation_;
    // Each ancestor multiplies on the left, so the innermost rotation acts first; quaternion
    // products do not commute.
    for (const Transform* t = parent_; t; t = t->parent_) world = t->localRotation_ * world;
    return world;
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 world = localScale_;
    // Multiplied axis by axis without regard to rotation: a scale of (2, 1, 1) under (3, 1, 1)
    // gives (6, 1, 1).
    for (const Transform* t = parent_; t; t = t->parent_) world *= t->localScale_;
    return world;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, -1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    LookAlong(worldPoint - position(), worldUp);
}

void Transform::LookAlong(const glm::vec3& direction, const glm::vec3& worldUp) {
    const float length = glm::length(direction);
    // Written as a negated comparison so that a NaN length also returns, leaving the rotation as
    // it was.
    if (!(length > 1e-6f)) return;
    const glm::vec3 look = direction / length;
    glm::vec3 up = glm::length(worldUp) > 0.0f ? glm::normalize(worldUp) : glm::vec3(0, 1, 0);
    // Within about 0.8 degrees of the look, up no longer fixes the roll. Looking straight down
    // with +y as up has a dot of -1 and |look.y| of 1, so +z is used; looking along +x with +x as
    // up falls back to +y.
    if (std::abs(glm::dot(look, up)) > 0.9999f)
        up = std::abs(look.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // glm's right-handed look-at puts local -z along the look: our forward.
    SetRotation(glm::quatLookAt(look, up));
}

glm::mat4 Transform::localToParentMatrix() const {
    // translate * rotate * scale, built in place: the same numbers without two full products.
    glm::mat4 m = glm::mat4_cast(localRotation_);
    // A matrix column is the image of one local axis, so scaling columns applies the scale before
    // the rotation.
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 world = localToParentMatrix();
    for (const Transform* t = parent_; t; t = t->parent_) world = t->localToParentMatrix() * world;
    return world;
}

// Needs a matrix that can be inverted, so no scale in the chain may have a zero axis.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    // A w of 0 cancels the translation column; the point versions pass 1 to include it.
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 0.0f));
}

// Counts the transform itself: t.IsChildOf(t) is true.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    // A transform without children has no descendant to check; skipping the walk keeps
    // building a chain link by link linear in its length.
    if (newParent && (newParent == this || (!children_.empty() && newParent->IsChildOf(*this)) ||
                      &newParent->gameObject().scene() != &gameObject().scene()))
        return false;

    // Read only when kept: each read walks the whole parent chain.
    glm::vec3 worldPos(0.0f);
    glm::quat worldRot(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 worldScale(1.0f);
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }

    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    Touch();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        glm::vec3 scale;
        for (int i = 0; i < 3; ++i)
            scale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : 0.0f;
        SetLocalScale(scale);
    }
    gameObject().OnHierarchyChanged();
    return true;
}

void Transform::Touch() {
    const std::uint64_t seen = observed_.load(std::memory_order_relaxed);
    // Stamped since then, and so was everything below it (children added since are stamped
    // when they join).
    if (stamp_ > seen) return;
    const std::uint64_t now = NextStamp();
    stamp_ = now;
    if (children_.empty()) return;
    // A loop over the subtree, not a recursion: hierarchies may be deep.
    std::vector<Transform*> open(children_.begin(), children_.end());
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (t->stamp_ > seen) continue;
        t->stamp_ = now;
        open.insert(open.end(), t->children_.begin(), t->children_.end());
    }
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

}  // namespace engine
