#include "game/garage/garage_character.h"

#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"

namespace garage {
namespace {}  // namespace

void GarageCharacter::OnCarApproved() {
    if (GarageManager* manager = GarageManager::Instance()) manager->ShowGarageIndication();
    engine::PlayIfSet(feedbackOnCarApprove);
}

void GarageCharacter::OnEnterGarage() { engine::PlayIfSet(feedbackOnEnterGarage); }

void GarageCharacter::OnEnterCar() { engine::PlayIfSet(feedbackOnEnterCar); }

void GarageCharacter::OnExitCar() { engine::PlayIfSet(feedbackOnExitCar); }

void GarageCharacter::StartFix(Upgrades fix) {
    switch (fix) {
        case Upgrades::Paint:
            isPainting = true;
            engine::PlayIfSet(feedbackPaint);
            OnPaintStart.Invoke();
            break;
        case Upgrades::Wheels:
            engine::PlayIfSet(feedbackGrabWheel);
            // Set before the event: the bay's wheel-grab listeners test the held wheel.
            isHoldingWheel = true;
            OnGrabWheelStart.Invoke();
            break;
        case Upgrades::Repair:
            isRepairing = true;
            OnRepairStart.Invoke();
            engine::PlayIfSet(feedbackRepair);
            break;
        default:
            break;
    }
}

void GarageCharacter::PauseFix(Upgrades fix) {
    if (fix != Upgrades::Repair) return;
    isRepairing = false;
    if (engine::FeedbackPlayer* player = feedbackRepair.get()) player->Stop();
}

void GarageCharacter::PickUpHammer() {
    isHoldingHammer = true;
    engine::SetActive(hammer, true);
    engine::PlayIfSet(feedbackOnHammerPickUp);
    // Outside any bay there are no repair tools to hide nor dents to mark.
    if (GarageManager* manager = GarageManager::Instance())
        if (GarageRoom* bay = manager->CurrentFocusedGarage.get()) bay->OnGrabbedHammer();
}

void GarageCharacter::GrabPart(engine::Ref<PartInfo> partInfo) {
    PartInfo* info = partInfo.get();
    engine::GameObject* anchor = parentGrab.get();
    if (info == nullptr || anchor == nullptr) return;
    const engine::GameObject* original = info->PartTemplate.get();
    if (original == nullptr) return;
    // A part already carried stays under the anchor too; ReleasePart() lets go of both.
    isHoldingPart = true;
    grabbedPartInfo = partInfo;
    engine::GameObject& carried = scene().Instantiate(*original, anchor);
    carried.SetActive(true);
    if (carried.transform().childCount() > 0)
        carried.transform().GetChild(0)->gameObject().SetActive(true);
}

void GarageCharacter::ReleasePart() {
    grabbedPartInfo = nullptr;
    if (engine::GameObject* anchor = parentGrab.get()) {
        // Copy first: the list is the anchor's own.
        const std::vector<engine::Transform*> children = anchor->transform().children();
        // Clears whatever hangs under the anchor, not just the carried copy, so nothing permanent
        // can be parented there.
        for (engine::Transform* child : children) scene().Destroy(&child->gameObject());
    }
    isHoldingPart = false;
}

void GarageCharacter::ClearState() {
    isHoldingWheel = false;
    isHoldingHammer = false;
    isRepairing = false;
    isPainting = false;
    // Only the flag: slots stop taking the part, which stays in the hand, named, until
    // ReleasePart().
    isHoldingPart = false;
    engine::SetActive(hammer, false);
    engine::PlayIfSet(feedbackClearState);
    OnClearState.Invoke();
}

}  // namespace garage
