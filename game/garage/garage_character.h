#pragma once
// The worker's state in the garage: what it holds (a wheel, the hammer, a part) and the events
// and effects of starting a fix, entering a bay or a car. It sits on the worker's object beside
// engine::Character, which moves it. It decides nothing about the fix sequence: it records the
// hand state that slots, points and the bay test, plays its feedbacks and raises its events.
// Unset feedbacks, hammer or hand anchor are skipped. Main thread only.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_event.h"
#include "game/data/part_info.h"
#include "game/data/upgrades.h"
#include "game/garage/spray_paint_colors.h"

namespace garage {

class GarageCharacter : public engine::Component {
public:
    engine::SceneEvent<> OnRepairStart;
    engine::SceneEvent<> OnWashStart;  ///< raised by no operation; the bay listens to it
    engine::SceneEvent<> OnPaintStart;
    engine::SceneEvent<> OnGrabWheelStart;
    engine::SceneEvent<> OnClearState;
    engine::Ref<SprayPaintColors> sprayPaintColors;

    /// Marks the first bay's stage (GarageManager.ShowGarageIndication), then plays
    /// feedbackOnCarApprove.
    void OnCarApproved();
    void OnEnterGarage();
    /// Control passes from this worker to a car.
    void OnEnterCar();
    /// Control passes back to this worker.
    void OnExitCar();
    /// Paint: feedbackPaint, OnPaintStart. Wheels: feedbackGrabWheel, holds a wheel, then
    /// OnGrabWheelStart (its listeners see the wheel held). Repair: OnRepairStart, then
    /// feedbackRepair. Any other fix: nothing.
    void StartFix(Upgrades fix);
    /// Repair: stops feedbackRepair. Any other fix: nothing.
    void PauseFix(Upgrades fix);
    /// Holds and shows the hammer, plays feedbackOnHammerPickUp, then tells the focused bay
    /// (OnGrabbedHammer) when there is one.
    void PickUpHammer();
    /// Carries a copy of the part's template under parentGrab, active, with its first child
    /// switched on. A part already carried stays under the anchor beside it; GrabbedPartInfo
    /// names the new one and ReleasePart() destroys both. Refused (nothing changes) without a part,
    /// its template or parentGrab, since nothing could show it or let go of it later.
    void GrabPart(engine::Ref<PartInfo> partInfo);
    /// GrabbedPartInfo becomes null, every child of parentGrab is destroyed, no part is held.
    void ReleasePart();
    /// Empties the hands: no wheel, hammer or part held, hides the hammer, plays
    /// feedbackClearState, raises OnClearState. A carried part only stops counting as held:
    /// it stays shown under parentGrab and GrabbedPartInfo still names it until ReleasePart().
    void ClearState();

    bool IsHoldingWheel() const { return isHoldingWheel; }
    bool IsHoldingHammer() const { return isHoldingHammer; }
    bool IsHoldingPart() const { return isHoldingPart; }
    /// At a dent: from StartFix(Repair) to PauseFix(Repair) or ClearState().
    bool IsRepairing() const { return isRepairing; }
    /// From StartFix(Paint) to ClearState().
    bool IsPainting() const { return isPainting; }
    engine::Ref<PartInfo> GrabbedPartInfo() const { return grabbedPartInfo; }

    static void Reflect(auto& r) {
        r.Field("parentGrab", &GarageCharacter::parentGrab);
        r.Field("hammer", &GarageCharacter::hammer);
        r.Field("feedbackOnEnterGarage", &GarageCharacter::feedbackOnEnterGarage);
        r.Field("feedbackOnCarApprove", &GarageCharacter::feedbackOnCarApprove);
        r.Field("feedbackOnEnterCar", &GarageCharacter::feedbackOnEnterCar);
        r.Field("feedbackOnExitCar", &GarageCharacter::feedbackOnExitCar);
        r.Field("feedbackOnHammerPickUp", &GarageCharacter::feedbackOnHammerPickUp);
        r.Field("feedbackRepair", &GarageCharacter::feedbackRepair);
        r.Field("feedbackWash", &GarageCharacter::feedbackWash);
        r.Field("feedbackPaint", &GarageCharacter::feedbackPaint);
        r.Field("feedbackGrabWheel", &GarageCharacter::feedbackGrabWheel);
        r.Field("feedbackClearState", &GarageCharacter::feedbackClearState);
        r.Field("OnRepairStart", &GarageCharacter::OnRepairStart);
        r.Field("OnWashStart", &GarageCharacter::OnWashStart);
        r.Field("OnPaintStart", &GarageCharacter::OnPaintStart);
        r.Field("OnGrabWheelStart", &GarageCharacter::OnGrabWheelStart);
        r.Field("OnClearState", &GarageCharacter::OnClearState);
        r.Field("sprayPaintColors", &GarageCharacter::sprayPaintColors);
        r.Property("IsHoldingWheel", &GarageCharacter::IsHoldingWheel);
        r.Property("IsHoldingHammer", &GarageCharacter::IsHoldingHammer);
        r.Property("IsHoldingPart", &GarageCharacter::IsHoldingPart);
        r.Property("IsRepairing", &GarageCharacter::IsRepairing);
        r.Property("IsPainting", &GarageCharacter::IsPainting);
        r.Property("GrabbedPartInfo", &GarageCharacter::GrabbedPartInfo);
        r.Method("OnCarApproved", &GarageCharacter::OnCarApproved);
        r.Method("OnEnterGarage", &GarageCharacter::OnEnterGarage);
        r.Method("OnEnterCar", &GarageCharacter::OnEnterCar);
        r.Method("OnExitCar", &GarageCharacter::OnExitCar);
        r.Method("StartFix", &GarageCharacter::StartFix);
        r.Method("PauseFix", &GarageCharacter::PauseFix);
        r.Method("PickUpHammer", &GarageCharacter::PickUpHammer);
        r.Method("GrabPart", &GarageCharacter::GrabPart);
        r.Method("ReleasePart", &GarageCharacter::ReleasePart);
        r.Method("ClearState", &GarageCharacter::ClearState);
    }

private:
    engine::Ref<engine::GameObject> parentGrab;  ///< hand anchor a carried part is created under
    engine::Ref<engine::GameObject> hammer;      ///< shown while the hammer is held
    engine::Ref<engine::FeedbackPlayer> feedbackOnEnterGarage;   ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnCarApprove;    ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnEnterCar;      ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnExitCar;       ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnHammerPickUp;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackRepair;
    engine::Ref<engine::FeedbackPlayer> feedbackWash;  ///< played by no operation
    engine::Ref<engine::FeedbackPlayer> feedbackPaint;
    engine::Ref<engine::FeedbackPlayer> feedbackGrabWheel;
    engine::Ref<engine::FeedbackPlayer> feedbackClearState;
    bool isHoldingWheel = false;
    bool isHoldingHammer = false;
    bool isHoldingPart = false;
    bool isRepairing = false;
    bool isPainting = false;
    engine::Ref<PartInfo> grabbedPartInfo;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::GarageCharacter);
