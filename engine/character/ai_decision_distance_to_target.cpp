/*
 * Measures the straight-line distance between two world positions, height included, and tests it
 * against the threshold with the chosen comparison.
 */
#include "engine/character/ai_decision_distance_to_target.h"

#include <glm/geometric.hpp>

#include "engine/character/ai_brain.h"
#include "engine/scene/game_object.h"

namespace engine {

bool AIDecisionDistanceToTarget::Decide() {
    const Transform* target = Target();
    if (!target) return false;
    const AIBrain* owner = brain();
    const Transform& from = owner ? owner->transform() : transform();
    const float d = glm::distance(from.position(), target->position());
    switch (comparison) {
        case AIDistanceComparison::Lower:
            return d < distance;
        case AIDistanceComparison::LowerOrEqual:
            return d <= distance;
        case AIDistanceComparison::Equal:
            // Exact float equality: with a threshold of 2, a distance of 2.001 answers false.
            return d == distance;
        case AIDistanceComparison::GreaterOrEqual:
            return d >= distance;
        case AIDistanceComparison::Greater:
            return d > distance;
    }
    // Reached only if comparison holds a value outside the five enumerators.
    return false;
}

}  // namespace engine
