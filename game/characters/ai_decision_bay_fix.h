#pragma once
// An AI decision on a garage bay's work: true while `bay` works on a car and its stage under way
// is `fix`; with fix None, while it works on a car at all. False without a bay. Lets a helper's
// brain join the stage it can help with and go back once it ends. Called by the AI brain only.

#include "engine/character/ai_decision.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "game/data/upgrades.h"
#include "game/garage/garage_room.h"

namespace garage {

class AIDecisionBayFix : public engine::AIDecision {
public:
    engine::Ref<GarageRoom> bay;
    Upgrades fix = Upgrades::None;  ///< the stage asked about; None: any

    bool Decide() override;

    static void Reflect(auto& r) {
        engine::AIDecision::Reflect(r);
        r.Field("bay", &AIDecisionBayFix::bay);
        r.Field("fix", &AIDecisionBayFix::fix);
        r.Method("Decide", &AIDecisionBayFix::Decide);
    }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIDecisionBayFix);
