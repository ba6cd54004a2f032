#pragma once
// An AI action that walks the character to a fixed point of the scene instead of the brain's
// current target, optionally running. It will extend the character framework's
// move-toward-target action once the framework has an AI brain; until then it moves nothing.

#include "engine/character/character_run.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class AIActionMoveTowardsPoint : public engine::Component {
public:
    bool ToRun = false;

    void Initialization() {}
    void OnExitState() {}
    void Move() {}

    static void Reflect(auto& r) {
        r.Field("point", &AIActionMoveTowardsPoint::point);
        r.Field("ToRun", &AIActionMoveTowardsPoint::ToRun);
        r.Field("_characterRun", &AIActionMoveTowardsPoint::_characterRun);
        r.Method("Initialization", &AIActionMoveTowardsPoint::Initialization);
        r.Method("OnExitState", &AIActionMoveTowardsPoint::OnExitState);
        r.Method("Move", &AIActionMoveTowardsPoint::Move);
    }

private:
    engine::Ref<engine::GameObject> point;  ///< where to go (its transform)
    /// The run ability on this object or its nearest parent with one, found at initialization.
    engine::Ref<engine::CharacterRun> _characterRun;
};

}  // namespace garage
