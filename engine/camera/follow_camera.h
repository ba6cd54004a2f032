#pragma once
// The game's follow camera: keeps its object at `offset` from a target object (world axes, so
// the view does not swing when the target turns), easing towards that place, and looks at a
// point just above the target. Put it on the object that carries the Camera. It moves in
// LateUpdate, after the frame's gameplay has moved the target. A shake is laid on top of the
// place it eases to and never chased: the easing and the view's direction come out the same,
// to the bit, as with no shake, so what steers by the camera's direction is not moved by one.
// Main thread only.

#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class GameObject;
class Transform;

class FollowCamera : public Component {
public:
    Ref<GameObject> target;
    /// From the target to the camera, world units along the world axes.
    glm::vec3 offset{0.0f, 4.0f, -8.0f};
    /// The point looked at, from the target.
    glm::vec3 lookOffset{0.0f, 1.0f, 0.0f};
    /// Seconds to close about two thirds of the distance to the wanted place; 0 keeps up exactly.
    float smoothTime = 0.2f;
    /// Limits of Orbit's elevation, degrees above the horizontal.
    float minPitch = 5.0f;
    float maxPitch = 80.0f;

    /// Follows `transform`'s object from now on (nullptr: stops following).
    void SetTarget(Transform* transform);
    /// Jumps to the wanted place and view at once (also done when the component starts).
    void SnapToTarget();
    /// Swings the offset around the target: `yawDegrees` about the world up axis (positive
    /// turns counter-clockwise seen from above, the right-hand rule), `pitchDegrees` up,
    /// keeping its length; the elevation stays within minPitch..maxPitch.
    void Orbit(float yawDegrees, float pitchDegrees);
    /// Moves the shake laid on top of the follow by `delta` (world units), shown from this
    /// frame's LateUpdate on.
    void AddShake(const glm::vec3& delta);
    glm::vec3 shake() const { return shake_; }

    void Start() override { SnapToTarget(); }
    void LateUpdate() override;

    static void Reflect(auto& r) {
        r.Field("target", &FollowCamera::target);
        r.Field("offset", &FollowCamera::offset);
        r.Field("lookOffset", &FollowCamera::lookOffset);
        r.Field("smoothTime", &FollowCamera::smoothTime);
        r.Field("minPitch", &FollowCamera::minPitch);
        r.Field("maxPitch", &FollowCamera::maxPitch);
    }

private:
    void LookAtTarget();

    glm::vec3 shake_{0.0f};
    glm::vec3 eased_{0.0f};   // where the follow put the camera, without the shake
    glm::vec3 placed_{0.0f};  // where it left it, with the shake
    bool placedSet_ = false;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::FollowCamera);
