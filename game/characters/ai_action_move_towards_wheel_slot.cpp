#include "game/characters/ai_action_move_towards_wheel_slot.h"

#include <glm/geometric.hpp>
#include <limits>

#include "engine/character/character_movement.h"
#include "game/business/waiting_car.h"
#include "game/business/wheel_target.h"
#include "game/data/part_type.h"

namespace garage {

engine::GameObject* AIActionMoveTowardsWheelSlot::NearestOpenSlot() const {
    const GarageRoom* room = bay.get();
    // Markers can outlive the stage (the player's wheels leave the AI's up), and a slot no
    // longer takes a wheel then.
    if (!room || !room->IsWorking() || room->CurrentFix() != Upgrades::Wheels) return nullptr;
    const WaitingCar* car = room->CurrentWaitingCar();
    if (!car) return nullptr;
    const glm::vec3 from = transform().position();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (int slot = 0; slot < kWheelSlots && slot < static_cast<int>(car->wheelTargets.size());
         ++slot) {
        const WheelTarget* target = car->wheelTargets[static_cast<std::size_t>(slot)].get();
        const engine::GameObject* marker = target ? target->targetAi.get() : nullptr;
        if (!marker || !marker->activeInHierarchy()) continue;
        if (room->IsWheelFitted(static_cast<PartType>(slot))) continue;
        glm::vec3 toward = target->transform().position() - from;
        toward.y = 0.0f;  // walked across the ground, like the move itself
        const float distance = glm::length(toward);
        if (distance < best) {
            best = distance;
            nearest = &target->gameObject();
        }
    }
    return nearest;
}

void AIActionMoveTowardsWheelSlot::Move() {
    point = NearestOpenSlot();
    if (!point) {
        // The stock move leaves the last direction on without a target: it would walk on.
        if (engine::CharacterMovement* walker = movement())
            walker->SetWantedDirection(glm::vec3(0.0f));
        return;
    }
    AIActionMoveTowardsPoint::Move();
}

}  // namespace garage
