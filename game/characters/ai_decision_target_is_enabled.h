#pragma once
// An AI decision: the brain's current target is switched on (in the hierarchy) and lies on a
// given layer, so a brain can react when game code switches its target off. It will extend the
// character framework's plain AI decision once the framework has an AI brain; until then it
// answers false.

#include "engine/scene/component.h"

namespace garage {

class AIDecisionTargetIsEnabled : public engine::Component {
public:
    int TargetLayerNumber = 0;  ///< an engine layer number

    bool Decide() { return CheckIfTargetIsEnabled(); }

    static void Reflect(auto& r) {
        r.Field("TargetLayerNumber", &AIDecisionTargetIsEnabled::TargetLayerNumber);
        r.Method("Decide", &AIDecisionTargetIsEnabled::Decide);
    }

protected:
    virtual bool CheckIfTargetIsEnabled() { return false; }
};

}  // namespace garage
