#include "game/characters/ai_action_move_towards_wheel_slot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/character/character.h"
#include "engine/character/character_movement.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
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

bool AIActionMoveTowardsWheelSlot::Blocked(const engine::Transform& body, float end,
                                           float halfWidth) {
    const glm::vec3 centre = body.TransformPoint(glm::vec3(0.0f, 0.9f, end));
    const glm::vec3 half(halfWidth + 0.35f, 0.4f, 0.35f);
    for (engine::Collider* collider : engine::PhysicsWorld::Of(body.gameObject().scene())
                                          .OverlapBox(centre, half, body.rotation())) {
        engine::GameObject& object = collider->gameObject();
        if (object.transform().IsChildOf(body)) continue;                // the car itself
        if (object.GetComponentInParent<engine::Character>()) continue;  // people step aside
        return true;
    }
    return false;
}

std::optional<glm::vec3> AIActionMoveTowardsWheelSlot::DetourToward(
    const engine::GameObject& slot) const {
    const GarageRoom* room = bay.get();
    const WaitingCar* car = room ? room->CurrentWaitingCar() : nullptr;
    if (!car) return std::nullopt;
    // In the car's own space: x across it, z along it; the slots sit by its wheels.
    const engine::Transform& body = car->transform();
    const glm::vec3 at = body.InverseTransformPoint(transform().position());
    const glm::vec3 goal = body.InverseTransformPoint(slot.transform().position());
    float ends = 0.0f, sides = std::numeric_limits<float>::infinity();
    for (const auto& target : car->wheelTargets)
        if (const WheelTarget* t = target.get()) {
            const glm::vec3 place = body.InverseTransformPoint(t->transform().position());
            ends = std::max(ends, std::abs(place.z));
            sides = std::min(sides, std::abs(place.x));
        }
    // Clearly beside the car on the other side from the slot (the body is narrower than the
    // slots are apart); from over its middle there is no side to go round.
    const float beside = 0.5f * sides;
    const bool farSide =
        (at.x < 0.0f) != (goal.x < 0.0f) && std::abs(at.x) > beside && std::abs(goal.x) > beside;
    if (!farSide || !std::isfinite(detourMargin)) return std::nullopt;
    const float turn = ends + std::max(detourMargin, 0.0f);
    // The nearer end, unless something stands across it (a wall the car is parked against).
    float end = at.z >= 0.0f ? turn : -turn;
    if (Blocked(body, end, sides) && !Blocked(body, -end, sides)) end = -end;
    // Out along this side to the end, then across it; the far side is then clear.
    const float side = at.x < 0.0f ? -std::abs(goal.x) : std::abs(goal.x);
    const glm::vec3 corner =
        std::abs(at.z) < turn - 0.15f ? glm::vec3(side, 0.0f, end) : glm::vec3(goal.x, 0.0f, end);
    return body.TransformPoint(corner);
}

void AIActionMoveTowardsWheelSlot::Move() {
    point = NearestOpenSlot();
    engine::CharacterMovement* walker = movement();
    if (!point) {
        // The stock move leaves the last direction on without a target: it would walk on.
        if (walker) walker->SetWantedDirection(glm::vec3(0.0f));
        return;
    }
    if (const std::optional<glm::vec3> corner = DetourToward(*point); corner && walker) {
        glm::vec3 way = *corner - transform().position();
        way.y = 0.0f;
        if (glm::length(way) > 1e-3f) {
            walker->SetWantedDirection(glm::normalize(way));
            if (ToRun)
                if (engine::CharacterRun* run = characterRun()) run->RunStart();
            return;
        }
    }
    AIActionMoveTowardsPoint::Move();
}

}  // namespace garage
