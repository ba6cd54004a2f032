#pragma once
// An AI decision on the distance to a fixed point of the scene instead of to the brain's
// current target; false while the point is unset. Called by the AI brain only.

#include "engine/character/ai_decision_distance_to_target.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/game_object.h"

namespace garage {

class AIDecisionDistanceToPoint : public engine::AIDecisionDistanceToTarget {
public:
    engine::Ref<engine::GameObject> Point;  ///< what to measure to (its transform)

    static void Reflect(auto& r) {
        engine::AIDecisionDistanceToTarget::Reflect(r);
        r.Field("Point", &AIDecisionDistanceToPoint::Point).Required();
    }

protected:
    engine::Transform* Target() override { return Point ? &Point->transform() : nullptr; }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIDecisionDistanceToPoint);
