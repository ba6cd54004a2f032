#pragma once
// Stock AI decision: compares the distance from the brain's object (its own object without a
// brain) to the target with a threshold. False without a target. Main thread only.

#include <cstdint>
#include <span>

#include "engine/character/ai_decision.h"
#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"

namespace engine {

enum class AIDistanceComparison : std::uint8_t {
    Lower = 0,
    LowerOrEqual,
    Equal,
    GreaterOrEqual,
    Greater
};
inline constexpr EnumEntry<AIDistanceComparison> kAIDistanceComparisonNames[] = {
    {"Lower", AIDistanceComparison::Lower},
    {"LowerOrEqual", AIDistanceComparison::LowerOrEqual},
    {"Equal", AIDistanceComparison::Equal},
    {"GreaterOrEqual", AIDistanceComparison::GreaterOrEqual},
    {"Greater", AIDistanceComparison::Greater}};
constexpr std::span<const EnumEntry<AIDistanceComparison>> EnumEntries(AIDistanceComparison) {
    return kAIDistanceComparisonNames;
}

class AIDecisionDistanceToTarget : public AIDecision {
public:
    float distance = 1.0f;  ///< metres
    /// How the distance to the target compares with `distance` for a true answer.
    AIDistanceComparison comparison = AIDistanceComparison::Lower;

    bool Decide() override;

    static void Reflect(auto& r) {
        AIDecision::Reflect(r);
        r.Field("distance", &AIDecisionDistanceToTarget::distance);
        r.Field("comparison", &AIDecisionDistanceToTarget::comparison);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::AIDecisionDistanceToTarget);
