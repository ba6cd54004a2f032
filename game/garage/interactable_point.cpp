#include "game/garage/interactable_point.h"

#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"

namespace garage {

void InteractablePoint::OnCollisionWithMainCharacter() {
    GarageManager* manager = GarageManager::Instance();
    GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    if (!worker) return;
    if (!IsWheelEndPoint) {
        worker->StartFix(CurrentFix);
        PlayFeedback();
        return;
    }
    // Without a bay to count it the wheel would vanish from the worker's hands uncounted, so
    // the worker keeps it.
    GarageRoom* bay = manager->CurrentFocusedGarage.get();
    if (!bay || !worker->IsHoldingWheel()) return;
    engine::SetActive(wheel, true);
    bay->SetNumOfWheels(bay->NumOfWheels() + 1);
    PlayFeedback();
    worker->ClearState();
    // Exactly the fourth: a later wheel must not end the stage after the wheels one.
    if (bay->NumOfWheels() == 4) bay->FinishCurrentFix();
}

void InteractablePoint::OnCollisionWithAICharacter() {
    GarageManager* manager = GarageManager::Instance();
    GarageRoom* bay = manager ? manager->CurrentFocusedGarage.get() : nullptr;
    GarageCharacter* worker = bay ? bay->garageAICharacter.get() : nullptr;
    if (!worker) return;
    worker->StartFix(CurrentFix);
    PlayFeedback();
}

void InteractablePoint::PlayFeedback() {
    if (engine::FeedbackPlayer* feedback = feedbackOnActivate.get()) feedback->Play();
}

}  // namespace garage
