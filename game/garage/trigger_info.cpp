/*
 * Turns a worker's entry into the trigger volume into a fitting request; the slot's own type, not
 * what the worker carries, picks the path.
 */
#include "game/garage/trigger_info.h"

#include <cstdint>

#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"

namespace garage {

namespace {

// Compares numeric values, so the wheel values must stay contiguous, with WheelFrontRight lowest
// and WheelBackLeft highest.
bool IsWheelSlot(PartType type) {
    const auto value = static_cast<std::int32_t>(type);
    return value >= static_cast<std::int32_t>(PartType::WheelFrontRight) &&
           value <= static_cast<std::int32_t>(PartType::WheelBackLeft);
}

}  // namespace

void TriggerInfo::OnTriggerEnter(engine::Collider& other) {
    // Overwritten on each entry, even with none, while currentChar keeps the last worker when
    // something else enters.
    tempChar = other.gameObject().GetComponent<GarageCharacter>();
    GarageCharacter* worker = tempChar.get();
    if (!worker) return;
    currentChar = worker;

    GarageManager* manager = GarageManager::Instance();
    GarageRoom* bay = manager ? manager->CurrentFocusedGarage.get() : nullptr;
    if (!bay) return;
    if (IsWheelSlot(ColliderType)) {
        // The bay may refuse the wheel; the slot's wheel and feedback are then left alone.
        if (!worker->IsHoldingWheel() || !bay->AddWheelToCar(ColliderType, worker)) return;
        engine::SetActive(wheel, true);
        if (engine::FeedbackPlayer* feedback = feedbackOnPutWheel.get()) feedback->Play();
    } else if (worker->IsHoldingPart()) {
        bay->AddCharacterPartToCar();
    }
}

}  // namespace garage
