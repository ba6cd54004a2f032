#pragma once
// An AI decision on the distance to a fixed point of the scene instead of to the brain's
// current target. It will extend the character framework's distance decision once the
// framework has an AI brain; until then it decides nothing.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class AIDecisionDistanceToPoint : public engine::Component {
public:
    engine::Ref<engine::GameObject> Point;  ///< what to measure to (its transform)

    static void Reflect(auto& r) { r.Field("Point", &AIDecisionDistanceToPoint::Point); }
};

}  // namespace garage
