#pragma once
// An AI decision: the worker the brain drives (the GarageCharacter on the brain's object) holds a
// wheel, so a brain can tell fetching a wheel from carrying one to the car. False without a
// brain or a worker on its object. Called by the AI brain only.

#include "engine/character/ai_decision.h"
#include "engine/reflect/type_of.h"

namespace garage {

class AIDecisionHoldingWheel : public engine::AIDecision {
public:
    bool Decide() override;

    static void Reflect(auto& r) {
        engine::AIDecision::Reflect(r);
        r.Method("Decide", &AIDecisionHoldingWheel::Decide);
    }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIDecisionHoldingWheel);
