#pragma once
// Stock AI action: turns the character (its Character's model, else the Character's object,
// else the brain's object) about the vertical axis to face the target, at turnSpeed or at once.
// Without a target it leaves the orientation as it is. Main thread only.

#include "engine/character/ai_action.h"
#include "engine/reflect/type_of.h"

namespace engine {

class AIActionRotateTowardsTarget : public AIAction {
public:
    float turnSpeed = 360.0f;  ///< degrees per second of game time
    bool instant = false;      ///< face the target at once, whatever turnSpeed

    void OnEnterState() override { turnedAt_ = -1.0; }
    void PerformAction() override { Rotate(); }
    /// One step of turning toward Target(); the perform step calls it.
    virtual void Rotate();

    static void Reflect(auto& r) {
        AIAction::Reflect(r);
        r.Field("turnSpeed", &AIActionRotateTowardsTarget::turnSpeed).Range(0.0, 1e6);
        r.Field("instant", &AIActionRotateTowardsTarget::instant);
    }

protected:
    /// What turns.
    Transform& turned() const;

private:
    double turnedAt_ = -1.0;  // game clock of the last turn in this state; < 0: none yet
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::AIActionRotateTowardsTarget);
