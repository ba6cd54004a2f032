#pragma once
// An AI decision: the brain's current target is switched on (in the hierarchy) and lies on a
// given layer, so a brain can react when game code switches its target off (a wheel slot
// hiding its AI target). Called by the AI brain only.

#include "engine/character/ai_decision.h"
#include "engine/reflect/type_of.h"

namespace garage {

class AIDecisionTargetIsEnabled : public engine::AIDecision {
public:
    int TargetLayerNumber = 0;  ///< an engine layer number

    bool Decide() override { return CheckIfTargetIsEnabled(); }

    static void Reflect(auto& r) {
        engine::AIDecision::Reflect(r);
        r.Field("TargetLayerNumber", &AIDecisionTargetIsEnabled::TargetLayerNumber);
        r.Method("Decide", &AIDecisionTargetIsEnabled::Decide);
    }

protected:
    /// False without a target or while it is off in the hierarchy; else whether its layer is
    /// TargetLayerNumber.
    virtual bool CheckIfTargetIsEnabled();
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIDecisionTargetIsEnabled);
