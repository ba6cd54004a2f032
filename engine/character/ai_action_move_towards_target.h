#pragma once
// Stock AI action: walks the character toward the target through its CharacterMovement (on the
// action's object or its nearest parent with one), on level ground, so distances are measured
// across the ground (height ignored). Within minimumDistance, and when the brain leaves the
// state, it stands still. Without a target it leaves the movement as it is. Main thread only.

#include "engine/character/ai_action.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"

namespace engine {

class CharacterMovement;

class AIActionMoveTowardsTarget : public AIAction {
public:
    float minimumDistance = 1.0f;  ///< metres across the ground at which it stops

    void Initialization() override;
    void PerformAction() override { Move(); }
    void OnExitState() override;
    /// One step of walking toward Target(); the perform step calls it.
    virtual void Move();

    static void Reflect(auto& r) {
        AIAction::Reflect(r);
        r.Field("minimumDistance", &AIActionMoveTowardsTarget::minimumDistance).Range(0.0, 1e6);
    }

protected:
    /// The movement that is driven, looked up again while there is none.
    CharacterMovement* movement();

private:
    Ref<CharacterMovement> movement_;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::AIActionMoveTowardsTarget);
