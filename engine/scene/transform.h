#pragma once
// Placement of a GameObject: local position, rotation and scale relative to its parent, and the
// conversions between its local space and world space. Part of its GameObject, never alone.
//
// Conventions: right-handed, +y up, +x right, and forward() is local -z (as in OpenGL and
// Godot), so a camera looking along forward() sees right() on the right of the screen. World
// values are computed from the parent chain on each call (hierarchies in this game are
// shallow), walking it in a loop, so a chain of any depth is safe.
//
// Each change of a local value or of the parent stamps this transform and everything below it
// from one clock shared by every transform, so whoever keeps a copy of a world placement (the
// physics world) can tell with one read whether it may be stale: ChangedSince(stamp), for a
// stamp it took with Observe(). A subtree already stamped since the last Observe() is not walked
// again, so moving an object many times between two looks costs one walk.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner), stamp_(NextStamp()) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        if (SameBits(p, localPosition_)) return;
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(const glm::quat& r) {
        const glm::quat n = glm::normalize(r);
        if (SameBits(n, localRotation_)) return;
        localRotation_ = n;
        Touch();
    }
    void SetLocalScale(const glm::vec3& s) {
        if (SameBits(s, localScale_)) return;
        localScale_ = s;
        Touch();
    }

    /// The clock now, for a later ChangedSince: every change from now on is seen as one.
    static std::uint64_t Observe() {
        const std::uint64_t now = clock_.load(std::memory_order_relaxed);
        // Never back: a reader on another thread may have looked later.
        std::uint64_t seen = observed_.load(std::memory_order_relaxed);
        while (seen < now &&
               !observed_.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
        return now;
    }
    /// Whether this transform's world placement may have changed after `stamp` (from Observe):
    /// a local value of it or of a parent set, or a parent changed, since then.
    bool ChangedSince(std::uint64_t stamp) const { return stamp_ > stamp; }

    glm::vec3 position() const;
    glm::quat rotation() const;
    /// World scale as a vector; exact only without rotated non-uniform parents.
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 forward() const;  ///< world direction of local -z
    glm::vec3 right() const;    ///< world direction of local +x
    glm::vec3 up() const;       ///< world direction of local +y
    /// Turns so that forward() points at `worldPoint` and up() leans towards `worldUp`. Does
    /// nothing when the point is here; picks another up when `worldUp` is along the look.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    /// Turns so that forward() points along `direction` (any length but zero).
    void LookAlong(const glm::vec3& direction, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    /// Point, local -> world (position, rotation and scale).
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    /// Point, world -> local.
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    /// Direction, local -> world: rotation only, length kept.
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    /// Direction, world -> local: rotation only, length kept.
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    /// Vector, local -> world: rotation and scale, no position.
    glm::vec3 TransformVector(const glm::vec3& local) const;
    /// Vector, world -> local: rotation and scale, no position.
    glm::vec3 InverseTransformVector(const glm::vec3& world) const;

    Transform* parent() const { return parent_; }
    /// Moves this transform under `parent` (nullptr: to the root). With worldPositionStays the
    /// world position, rotation and (as far as it can be expressed) scale are kept; otherwise the
    /// local values are kept and the world placement follows the new parent.
    /// Refused (returns false) when `parent` is this transform or one of its descendants, or
    /// belongs to another scene.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const;
    const std::vector<Transform*>& children() const { return children_; }
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class Scene;

    glm::mat4 localToParentMatrix() const;
    // Bit for bit: a -0 written over a 0 is still written.
    template <class T>
    static bool SameBits(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    static std::uint64_t NextStamp() { return clock_.fetch_add(1, std::memory_order_relaxed) + 1; }
    /// Stamps this transform and its descendants, unless they were since the last Observe().
    void Touch();

    // Scenes may be built on a loading thread; the clock is shared by all of them. `observed_`
    // is the latest Observe() of any reader: a stamp above it is news to every reader.
    static inline std::atomic<std::uint64_t> clock_{0};
    static inline std::atomic<std::uint64_t> observed_{0};

    GameObject* owner_;
    std::uint64_t stamp_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
