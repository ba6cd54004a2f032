#pragma once
// One garage bay: takes in a car driven onto its stage, runs its fix stages (repair, paint,
// wheels, body parts) and hands it back; its level, raised by upgrades, shows more props and
// offers more paint colours. The work inside each stage (dents hammered out, a colour chosen and
// sprayed on, wheels fitted by the worker and the AI co-worker, a carried part fitted) is its
// BayStage's; the bay's operations, which scenes and scripts call by name, forward to it.

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/paint/channel_counter.h"
#include "engine/paint/channel_counter_fill.h"
#include "engine/paint/channel_counter_text.h"
#include "engine/reflect/type_of.h"
#include "engine/render/material_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_label.h"
#include "game/business/waiting_car.h"
#include "game/data/broken_car_info.h"
#include "game/data/car_info.h"
#include "game/data/fix_status.h"
#include "game/data/paint_color.h"
#include "game/data/part_info.h"
#include "game/data/part_type.h"
#include "game/data/upgrades.h"
#include "game/garage/bay_stage.h"
#include "game/garage/garage_character.h"
#include "game/garage/paint_stage.h"

namespace garage {

class GarageManager;

class GarageRoom : public engine::Component {
public:
    using CountRGBA = garage::CountRGBA;

    static constexpr int kMaxLevel = 3;

    engine::Ref<engine::GameObject> parentCar;  ///< the car anchor; a car brought in sits under it
    engine::Ref<engine::GameObject> CarStage;   ///< where deals point their guide arrow
    engine::Ref<GarageCharacter> garageAICharacter;

    /// Takes in a car and sets up its first stage (an empty treatment list finishes it at once);
    /// `carObj` is its model object, or none to copy carInfo's CarTemplate under parentCar. A
    /// car arriving while another is in the bay replaces that one's state without finishing it.
    /// Without a waiting car nothing happens.
    void EnterNewCar(std::shared_ptr<const BrokenCarInfo> carInfo, engine::Ref<WaitingCar> waitCar,
                     engine::Ref<engine::GameObject> carObj);
    /// Ends the stage under way and sets up the next, or finishes the car after the last. With
    /// no car in the bay, a car already finished, or its waiting car gone, it does nothing:
    /// several paths reach it late or twice, and it would restart a finished car.
    void FinishCurrentFix();
    /// Clears the bay, marks the stage, shows the upgrade spot and hands the car back after
    /// delayEnterFinishedCar seconds.
    void FinishCar();
    /// Target of the delayed call that hands the finished car back; once only.
    void EnterCarForExit();
    /// Reports Repair, Paint and Wheels, in that order, to the manager's fix-status panel.
    void UpdateFixStatusPanel();
    /// The worker crossed into the bay: it becomes the manager's focused bay.
    void OnCharacterEnterRoom();
    void OnCharacterExitRoom();
    /// The worker stepped on the upgrade spot: offers the manager's upgrade button below level 3.
    void OnUpgradeTriggerEnter();
    void OnUpgradeTriggerExit();
    /// Shows or hides the upgrade spot; the manager's button is hidden either way.
    void SetUpgradeButton(bool enabled);
    /// Raises Level by one, to at most 3, and shows the props of the levels reached.
    void Upgrade();
    /// Marks the bay's stage: enables targetStage and plays feedbackShowStageIndication.
    void ShowStageIndication();

    /// Fits the wheel `garageCharacter` carries in slot `wheelType`: marks the slot, counts the
    /// wheel, hides that worker's kind of slot markers, turns the pick-up indicators back on and
    /// empties the worker's hands; the fourth wheel ends the stage. Refused (false, nothing
    /// changes) for a worker without a wheel, a value outside the four wheel slots, a slot
    /// already fitted, or outside a Wheels stage under way.
    bool AddWheelToCar(PartType wheelType, engine::Ref<GarageCharacter> garageCharacter);
    /// The worker took the hammer: the repair tools hide and the car's dents are marked.
    void OnGrabbedHammer();
    /// Counts one repaired dent; at the car's last one the clean body replaces the dented one
    /// and the stage ends (true). Outside a Repair stage under way it changes nothing and
    /// answers false: it would end whatever stage is current.
    bool RepairCarDeform();
    /// The worker stepped on the paint spot: offers the car's colours that the bay's level
    /// allows, once per stage. Only while a car that is not finished is in its Paint stage.
    void OnPlayerEnterPaintCollider();
    /// The worker left the paint spot: the choice panel hides, always.
    void OnPlayerExitPaintCollider();
    /// The choice panel set a colour on the main worker's spray: the bay counts its channel
    /// (blue for Blue, red for any other), shows the progress and starts the worker painting.
    void OnSelectPaintColor();
    /// Fits the part the main worker carries if a variant of the current part stage has its Id:
    /// that variant shows, the worker lets go and the stage ends. Otherwise the part stays in
    /// the worker's hand.
    void AddCharacterPartToCar();

    Upgrades CurrentFix() const { return currentFix; }
    /// Wheels counted in the latest Wheels stage.
    int NumOfWheels() const;
    void SetNumOfWheels(int wheels);
    bool IsCurrentCarFinished() const { return isCurrentCarFinished; }
    /// A colour was chosen in this Paint stage.
    bool IsChosedPaint() const;
    int Level() const { return level; }
    void SetLevel(int value) { level = value; }
    /// Disabled when the car did not ask for `fix`, else Finished, Current or Next.
    FixStatus GetFixStatus(Upgrades fix) const;
    /// The stages done on the current car, in order.
    const std::vector<Upgrades>& FixesExecuted() const { return fixesExecuted; }
    /// The car's model while it is in the bay; none before the first and once handed back.
    engine::GameObject* CurrentCar() const { return currentCarObj.get(); }
    /// A car is in the bay and not yet finished: a stage is under way.
    bool IsWorking() const { return currentCarObj && currentWaitCar && !isCurrentCarFinished; }
    /// The waiting car of the car in the bay, or null.
    WaitingCar* CurrentWaitingCar() const { return currentWaitCar.get(); }
    /// Whether a wheel was fitted in that slot in this Wheels stage; false for other values.
    bool IsWheelFitted(PartType wheel) const;
    /// Repaired dents counted in this Repair stage.
    int DeformsRepaired() const;
    /// The counted channel's count at the latest counting step.
    int PaintCount() const;
    CountRGBA CountTypePaint() const;
    /// The end of the paint stage is scheduled and has not run yet.
    bool IsPaintEndPending() const { return paintEndPending; }
    /// The colours offered at the latest visit of the paint spot.
    const std::vector<PaintColor>& PaintColors() const;

    void Start() override;
    void OnDestroy() override;
    /// Counts the paint on the car while this focused bay is in a Paint stage with a colour.
    void FixedUpdate() override;

    static void Reflect(auto& r) {
        r.Field("feedbackOnEnterGarage", &GarageRoom::feedbackOnEnterGarage);
        r.Field("feedbackOnExitGarage", &GarageRoom::feedbackOnExitGarage);
        r.Field("feedbackWheelStart", &GarageRoom::feedbackWheelStart);
        r.Field("feedbackWash", &GarageRoom::feedbackWash);
        r.Field("feedbackPaint", &GarageRoom::feedbackPaint);
        r.Field("feedbackOnPaintEnd", &GarageRoom::feedbackOnPaintEnd);
        r.Field("feedbackPutWheel", &GarageRoom::feedbackPutWheel);
        r.Field("feedbackOnFixEnd", &GarageRoom::feedbackOnFixEnd);
        r.Field("feedbackFinishCar", &GarageRoom::feedbackFinishCar);
        r.Field("feedbackShowStageIndication", &GarageRoom::feedbackShowStageIndication);
        r.Field("feedbackHideStageIndication", &GarageRoom::feedbackHideStageIndication);
        r.Field("feedbackShowPaintCanvas", &GarageRoom::feedbackShowPaintCanvas);
        r.Field("feedbackHidePaintCanvas", &GarageRoom::feedbackHidePaintCanvas);
        r.Field("feedbackShowWheelsCanvas", &GarageRoom::feedbackShowWheelsCanvas);
        r.Field("feedbackHideWheelsCanvas", &GarageRoom::feedbackHideWheelsCanvas);
        r.Field("feedbackShowRepairCanvas", &GarageRoom::feedbackShowRepairCanvas);
        r.Field("feedbackHideRepairCanvas", &GarageRoom::feedbackHideRepairCanvas);
        r.Field("parentLevelProps", &GarageRoom::parentLevelProps);
        r.Field("parentWashTools", &GarageRoom::parentWashTools);
        r.Field("parentRepairTools", &GarageRoom::parentRepairTools);
        r.Field("parentPaintTools", &GarageRoom::parentPaintTools);
        r.Field("parentPutWheelTools", &GarageRoom::parentPutWheelTools);
        r.Field("targetHammer", &GarageRoom::targetHammer);
        r.Field("targetStage", &GarageRoom::targetStage);
        r.Field("targetPaint", &GarageRoom::targetPaint);
        r.Field("targetsWheels", &GarageRoom::targetsWheels);
        r.Field("objUpgrade", &GarageRoom::objUpgrade);
        r.Field("txtMoneyGained", &GarageRoom::txtMoneyGained);
        r.Field("canvasPaintCounter", &GarageRoom::canvasPaintCounter);
        r.Field("paintCounterImage", &GarageRoom::paintCounterImage);
        r.Field("paintCounterText", &GarageRoom::paintCounterText);
        r.Field("countTypeWash", &GarageRoom::countTypeWash);
        r.Property("countTypePaint", &GarageRoom::CountTypePaint);
        r.Field("finishedColor", &GarageRoom::finishedColor);
        r.Field("parentCar", &GarageRoom::parentCar);
        r.Field("delayDestroyCar", &GarageRoom::delayDestroyCar);
        r.Field("delayEnterFinishedCar", &GarageRoom::delayEnterFinishedCar);
        r.Field("delayFinishPaintCar", &GarageRoom::delayFinishPaintCar);
        r.Field("CarStage", &GarageRoom::CarStage);
        r.Field("garageAICharacter", &GarageRoom::garageAICharacter);
        r.Property("CurrentFix", &GarageRoom::CurrentFix);
        r.Property("NumOfWheels", &GarageRoom::NumOfWheels);
        r.Property("IsCurrentCarFinished", &GarageRoom::IsCurrentCarFinished);
        r.Property("IsChosedPaint", &GarageRoom::IsChosedPaint);
        r.Property("Level", &GarageRoom::Level);
        r.Property("DeformsRepaired", &GarageRoom::DeformsRepaired);
        r.Field("fixesExecuted", &GarageRoom::fixesExecuted).ReadOnly();
        r.Field("carPaintCounter", &GarageRoom::carPaintCounter).ReadOnly();
        r.Field("currentCarInfo", &GarageRoom::currentCarInfo).ReadOnly();
        r.Field("currentCarAnimator", &GarageRoom::currentCarAnimator).ReadOnly();
        r.Field("currentCarObj", &GarageRoom::currentCarObj).ReadOnly();
        r.Field("currentWaitCar", &GarageRoom::currentWaitCar).ReadOnly();
        r.Property("deformsRepaired", &GarageRoom::DeformsRepaired);
        r.Property("paintColors", &GarageRoom::PaintColors);
        r.Property("currentPartInfos", &GarageRoom::CurrentPartInfos);
        r.Field("partToAdd", &GarageRoom::partToAdd).ReadOnly();
        r.Property("paintCount", &GarageRoom::PaintCount);
        r.Field("washCount", &GarageRoom::washCount).ReadOnly();
        r.Property("calledFinishPaintCar", &GarageRoom::CalledFinishPaintCar);
        r.Property("wheelsState", &GarageRoom::WheelsState);

        r.Method("EnterNewCar", &GarageRoom::EnterNewCar);
        r.Method("FinishCurrentFix", &GarageRoom::FinishCurrentFix);
        r.Method("FinishCar", &GarageRoom::FinishCar);
        r.Method("EnterCarForExit", &GarageRoom::EnterCarForExit);
        r.Method("UpdateFixStatusPanel", &GarageRoom::UpdateFixStatusPanel);
        r.Method("OnCharacterEnterRoom", &GarageRoom::OnCharacterEnterRoom);
        r.Method("OnCharacterExitRoom", &GarageRoom::OnCharacterExitRoom);
        r.Method("OnUpgradeTriggerEnter", &GarageRoom::OnUpgradeTriggerEnter);
        r.Method("OnUpgradeTriggerExit", &GarageRoom::OnUpgradeTriggerExit);
        r.Method("SetUpgradeButton", &GarageRoom::SetUpgradeButton);
        r.Method("Upgrade", &GarageRoom::Upgrade);
        r.Method("ShowStageIndication", &GarageRoom::ShowStageIndication);
        r.Method("AddWheelToCar", &GarageRoom::AddWheelToCar);
        r.Method("OnGrabbedHammer", &GarageRoom::OnGrabbedHammer);
        r.Method("RepairCarDeform", &GarageRoom::RepairCarDeform);
        r.Method("OnPlayerEnterPaintCollider", &GarageRoom::OnPlayerEnterPaintCollider);
        r.Method("OnPlayerExitPaintCollider", &GarageRoom::OnPlayerExitPaintCollider);
        r.Method("OnSelectPaintColor", &GarageRoom::OnSelectPaintColor);
        r.Method("AddCharacterPartToCar", &GarageRoom::AddCharacterPartToCar);
        r.Method("FinishPaintCar", &GarageRoom::FinishPaintCar);
    }

private:
    /// Target of the delayed call that ends the paint stage: the body takes the material of
    /// the sprayed colour and the stage ends. Only for the car it was scheduled for, still in
    /// its Paint stage; any other call does nothing.
    void FinishPaintCar();
    /// The manager: the bay's only way to it.
    static GarageManager* Manager();
    /// What the stages work with, read now from the bay and the manager.
    BayContext Context();
    /// The stage made for `fix`, or null for a value no stage serves.
    BayStage* StageFor(Upgrades fix) const;
    /// The stage of currentFix (it stays the last one once the car is finished).
    BayStage* CurrentStage() const { return StageFor(currentFix); }
    template <class Stage>
    const Stage* StageOf(Upgrades fix) const {
        return dynamic_cast<const Stage*>(StageFor(fix));
    }
    /// Sends an event to every stage, current or not.
    template <class Event>
    void EachStage(Event event) {
        const BayContext bay = Context();
        for (const auto& made : stages) event(*made.second, bay);
    }
    /// The displays show `counter` only (none: nothing), full at the share `fullAt` that ends
    /// the stage.
    void ShowPaintCounter(const engine::Ref<engine::ChannelCounter>& counter, float fullAt);
    void UpdateNextFix();
    void UpdateGarageToCurrentFix();
    void ClearRoom();
    // Listeners on the workers' events while the main worker is in the bay.
    void OnPlayerGrabWheel();
    void OnAIPlayerGrabWheel();
    void OnPaintStart();
    void OnWashStart();
    void AddWorkerListeners();
    void RemoveWorkerListeners();
    // Read-only views of the stages' state, for the registration.
    const std::vector<engine::Ref<PartInfo>>& CurrentPartInfos() const;
    bool CalledFinishPaintCar() const;
    std::vector<bool> WheelsState() const;

    using MadeStages = std::vector<std::pair<Upgrades, std::unique_ptr<BayStage>>>;
    /// One stage of each kind, made with the bay.
    static MadeStages MakeStages();
    MadeStages stages = MakeStages();

    // Where the listeners went and the ids they were added with, so that entering twice adds
    // them once and leaving removes exactly these, even if the manager's worker changed since.
    struct WorkerListeners {
        engine::Ref<GarageCharacter> worker;
        engine::Ref<GarageCharacter> aiWorker;
        engine::ListenerId wash = 0, paint = 0, grabWheel = 0, aiGrabWheel = 0;
        bool added = false;
    };
    WorkerListeners listeners;

    engine::Ref<engine::FeedbackPlayer> feedbackOnEnterGarage;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnExitGarage;   ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackWheelStart;     ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackWash;           ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackPaint;          ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnPaintEnd;
    engine::Ref<engine::FeedbackPlayer> feedbackPutWheel;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnFixEnd;  ///< optional
    /// Played once when the bay finishes a car it did some treatment on. Optional.
    engine::Ref<engine::FeedbackPlayer> feedbackFinishCar;
    engine::Ref<engine::FeedbackPlayer> feedbackShowStageIndication;
    engine::Ref<engine::FeedbackPlayer> feedbackHideStageIndication;
    engine::Ref<engine::FeedbackPlayer> feedbackShowPaintCanvas;
    engine::Ref<engine::FeedbackPlayer> feedbackHidePaintCanvas;
    engine::Ref<engine::FeedbackPlayer> feedbackShowWheelsCanvas;
    engine::Ref<engine::FeedbackPlayer> feedbackHideWheelsCanvas;
    engine::Ref<engine::FeedbackPlayer> feedbackShowRepairCanvas;
    engine::Ref<engine::FeedbackPlayer> feedbackHideRepairCanvas;
    /// Shown from level 2 (entry 0) and level 3 (entry 1).
    std::vector<engine::Ref<engine::GameObject>> parentLevelProps;
    engine::Ref<engine::GameObject> parentWashTools;
    engine::Ref<engine::GameObject> parentRepairTools;  ///< holds the hammer pick-up
    engine::Ref<engine::GameObject> parentPaintTools;
    engine::Ref<engine::GameObject> parentPutWheelTools;  ///< its children are the wheel pick-ups
    engine::Ref<engine::OffscreenIndicator> targetHammer;
    engine::Ref<engine::OffscreenIndicator> targetStage;
    engine::Ref<engine::OffscreenIndicator> targetPaint;
    std::vector<engine::Ref<engine::OffscreenIndicator>> targetsWheels;
    engine::Ref<engine::GameObject> objUpgrade;   ///< the upgrade spot
    engine::Ref<engine::UiLabel> txtMoneyGained;  ///< kept for scene data; read by nothing
    engine::Ref<engine::GameObject> canvasPaintCounter;
    engine::Ref<engine::ChannelCounterFill> paintCounterImage;
    engine::Ref<engine::ChannelCounterText> paintCounterText;
    CountRGBA countTypeWash = CountRGBA::CountR;      ///< kept for scene data; read by nothing
    std::shared_ptr<engine::Material> finishedColor;  ///< kept for scene data; read by nothing
    float delayDestroyCar = 0.0f;                     ///< kept for scene data; read by nothing
    float delayEnterFinishedCar = 0.0f;
    float delayFinishPaintCar = 0.0f;
    Upgrades currentFix = Upgrades::None;
    bool isCurrentCarFinished = false;
    int level = 1;
    std::vector<Upgrades> fixesExecuted;
    engine::Ref<engine::ChannelCounter> carPaintCounter;
    engine::Ref<CarInfo> currentCarInfo;
    /// The waiting car's animation controller; kept for dumps, read by nothing.
    engine::Ref<engine::Component> currentCarAnimator;
    engine::Ref<engine::GameObject> currentCarObj;
    engine::Ref<WaitingCar> currentWaitCar;
    /// The part the main worker carried at the latest fitting, in any stage.
    engine::Ref<PartInfo> partToAdd;
    int washCount = 0;
    // The end of the paint stage is on its way. A paint restart clears calledFinishPaintCar but
    // must not schedule a second end, which would end the next stage too; a car taken in
    // cancels the end of the one before.
    bool paintEndPending = false;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::GarageRoom);
