#pragma once
// An AI action that turns the character toward a fixed point of the scene instead of the
// brain's current target. It will extend the character framework's rotate-toward-target action
// once the framework has an AI brain; until then it turns nothing.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class AIActionRotateTowardsPoint : public engine::Component {
public:
    engine::Ref<engine::GameObject> Point;  ///< what to face (its transform)

    static void Reflect(auto& r) { r.Field("Point", &AIActionRotateTowardsPoint::Point); }
};

}  // namespace garage
