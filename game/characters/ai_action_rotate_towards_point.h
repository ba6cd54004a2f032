#pragma once
// An AI action that turns the character toward a fixed point of the scene instead of the
// brain's current target. Called by the AI brain only.

#include "engine/character/ai_action_rotate_towards_target.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/game_object.h"

namespace garage {

class AIActionRotateTowardsPoint : public engine::AIActionRotateTowardsTarget {
public:
    engine::Ref<engine::GameObject> Point;  ///< what to face (its transform); none: no turn

    static void Reflect(auto& r) {
        engine::AIActionRotateTowardsTarget::Reflect(r);
        r.Field("Point", &AIActionRotateTowardsPoint::Point);
    }

protected:
    engine::Transform* Target() override { return Point ? &Point->transform() : nullptr; }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIActionRotateTowardsPoint);
