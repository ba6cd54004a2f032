#pragma once
// An AI action that walks the character to a fixed point of the scene instead of the brain's
// current target, optionally running: with ToRun, it asks the run ability (on its own object or
// the nearest parent with one) to run at every action tick, and to stop once as the state ends.
// Without a run ability it walks. Called by the AI brain only.

#include "engine/character/ai_action_move_towards_target.h"
#include "engine/character/character_run.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/game_object.h"

namespace garage {

class AIActionMoveTowardsPoint : public engine::AIActionMoveTowardsTarget {
public:
    engine::Ref<engine::GameObject> point;  ///< where to go (its transform); none: stay put
    bool ToRun = false;

    void Initialization() override;
    void OnExitState() override;
    void Move() override;

    /// The run ability found at initialization, or null.
    engine::CharacterRun* characterRun() const { return _characterRun.get(); }

    static void Reflect(auto& r) {
        engine::AIActionMoveTowardsTarget::Reflect(r);
        r.Field("point", &AIActionMoveTowardsPoint::point);
        r.Field("ToRun", &AIActionMoveTowardsPoint::ToRun);
        r.Field("_characterRun", &AIActionMoveTowardsPoint::_characterRun).ReadOnly();
        r.Method("Initialization", &AIActionMoveTowardsPoint::Initialization);
        r.Method("OnExitState", &AIActionMoveTowardsPoint::OnExitState);
        r.Method("Move", &AIActionMoveTowardsPoint::Move);
    }

protected:
    engine::Transform* Target() override;

private:
    engine::Ref<engine::CharacterRun> _characterRun;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIActionMoveTowardsPoint);
