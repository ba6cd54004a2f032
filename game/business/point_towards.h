#pragma once
// A guide arrow: turns toward a target every physics step and shows its arrow model only while
// the target is farther than MinDistance. It can be switched off as a whole, shown and hidden,
// and given or relieved of a target. Main thread only.
//
// The turn keeps the arrow's own x and z rotation components and takes y and w from the look
// toward the target, so an upright arrow turns about the vertical only; each step closes
// fixedDeltaTime x RotationSpeed (0..1) of the remaining angle. A target straight above or
// below has no bearing: the arrow is shown but does not turn.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class PointTowards : public engine::Component {
public:
    engine::Ref<engine::GameObject> Target;  ///< pointed at (its transform); none: no target
    float RotationSpeed = 0.0f;              ///< turning rate factor, per second
    float MinDistance = 2.0f;                ///< at or below it the arrow model is hidden

    /// Switches the arrow on and shows it, with or without a target.
    void Enable();
    /// Switches the arrow off and hides it.
    void Disable();
    /// Shows the model, only while enabled.
    void Show();
    /// Hides the model, enabled or not.
    void Hide();
    /// `target`: the object whose transform the arrow points at. Shown at once (if enabled),
    /// however near the target is; the next physics step decides by distance.
    void SetTarget(engine::Ref<engine::GameObject> target);
    /// Hides the arrow and forgets the target.
    void ResetTarget();
    bool IsEnabled() const { return isEnabled; }
    bool IsVisible() const { return isVisible; }

    void FixedUpdate() override;

    static void Reflect(auto& r) {
        r.Field("Target", &PointTowards::Target).ReadOnly();
        r.Field("RotationSpeed", &PointTowards::RotationSpeed);
        r.Field("MinDistance", &PointTowards::MinDistance);
        r.Field("_direction", &PointTowards::_direction).ReadOnly();
        r.Field("model", &PointTowards::model);
        r.Property("IsEnabled", &PointTowards::IsEnabled);
        r.Property("IsVisible", &PointTowards::IsVisible);
        r.Method("Enable", &PointTowards::Enable);
        r.Method("Disable", &PointTowards::Disable);
        r.Method("Show", &PointTowards::Show);
        r.Method("Hide", &PointTowards::Hide);
        r.Method("SetTarget", &PointTowards::SetTarget);
        r.Method("ResetTarget", &PointTowards::ResetTarget);
    }

private:
    // Working values of a step: the turn's end rotation (a step's own; data has no kind for a
    // rotation, so it is not registered) and the offset to the target.
    glm::quat _lookRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _direction{0.0f};
    engine::Ref<engine::GameObject> model;  ///< the visible arrow, switched on and off
    bool isEnabled = true;
    bool isVisible = false;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::PointTowards);
