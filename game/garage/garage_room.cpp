/*
 * Drives one car at a time through a garage bay. EnterNewCar stores the car and calls
 * UpdateNextFix, which uses the number of finished fixes as the index into the waiting car's
 * treatments and enters the matching stage. FinishCurrentFix leaves that stage, records it and
 * asks for the next, until FinishCar schedules the hand-back through EnterCarForExit. The stages
 * work through a BayContext built for them from the bay's and the manager's present state, and end
 * themselves through its callbacks. Worker events are passed on while the main worker is inside,
 * and calls that could end a stage first check that a car is still being worked on.
 */
#include "game/garage/garage_room.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "game/garage/garage_manager.h"
#include "game/garage/part_stage.h"
#include "game/garage/repair_stage.h"
#include "game/garage/wheels_stage.h"

namespace garage {
namespace {

bool Contains(const std::vector<Upgrades>& list, Upgrades fix) {
    return std::find(list.begin(), list.end(), fix) != list.end();
}

// The stages a bay can run, by the treatment they serve; a new stage is one more line.
struct StageMaker {
    Upgrades fix;
    std::unique_ptr<BayStage> (*make)();
};
// The order here is the order in which EachStage visits the stages; the order of work on a car
// comes from its treatment list. The lambdas capture nothing, which is what lets them convert to
// the plain function pointer in StageMaker. The three PartStage entries share one class and differ
// only in the CarInfo member and the number they are given.
const StageMaker kStageMakers[] = {
    {Upgrades::Repair,
     []() -> std::unique_ptr<BayStage> { return std::make_unique<RepairStage>(); }},
    {Upgrades::Paint, []() -> std::unique_ptr<BayStage> { return std::make_unique<PaintStage>(); }},
    {Upgrades::Wheels,
     []() -> std::unique_ptr<BayStage> { return std::make_unique<WheelsStage>(); }},
    {Upgrades::BumperFront,
     []() -> std::unique_ptr<BayStage> {
         return std::make_unique<PartStage>(&CarInfo::frontBumpers, 3);
     }},
    {Upgrades::BumperBack,
     []() -> std::unique_ptr<BayStage> {
         return std::make_unique<PartStage>(&CarInfo::backBumpers, 1);
     }},
    {Upgrades::Spoiler,
     []() -> std::unique_ptr<BayStage> {
         return std::make_unique<PartStage>(&CarInfo::spoilers, 3);
     }},
};

}  // namespace

// Runs once per bay, as the initializer of the stages member, so a stage object serves one car
// after another and has to be reset through Clear and Enter.
GarageRoom::MadeStages GarageRoom::MakeStages() {
    MadeStages made;
    for (const StageMaker& maker : kStageMakers) made.emplace_back(maker.fix, maker.make());
    return made;
}

GarageManager* GarageRoom::Manager() { return GarageManager::Instance(); }

// A linear search in which the first match wins. The bay keeps ownership: callers get a bare
// pointer that must not be deleted or kept beyond the bay's life.
BayStage* GarageRoom::StageFor(Upgrades fix) const {
    for (const auto& [served, stage] : stages)
        if (served == fix) return stage.get();
    return nullptr;
}

// Built afresh for a call or a round of calls, because the car, the level and the manager's worker
// can change between them. Without a manager the worker and the choice panel are null, so stages
// have to cope with that. The designated initializers must stay in the order in which BayContext
// declares its members.
BayContext GarageRoom::Context() {
    GarageManager* manager = Manager();
    return BayContext{
        .car = currentCarInfo,
        .waitingCar = currentWaitCar,
        .paintCounter = carPaintCounter,
        .level = level,
        .worker = manager ? manager->mainCharacter : nullptr,
        .choicePanel = manager ? manager->ChoicePanel() : nullptr,
        .aiWorker = garageAICharacter,
        .parentRepairTools = parentRepairTools,
        .parentPaintTools = parentPaintTools,
        .parentPutWheelTools = parentPutWheelTools,
        .targetHammer = targetHammer,
        .targetPaint = targetPaint,
        .targetsWheels = targetsWheels,
        .canvasPaintCounter = canvasPaintCounter,
        .paintCounterImage = paintCounterImage,
        .paintCounterText = paintCounterText,
        .feedbackWheelStart = feedbackWheelStart,
        .feedbackPaint = feedbackPaint,
        .feedbackOnPaintEnd = feedbackOnPaintEnd,
        .feedbackPutWheel = feedbackPutWheel,
        .feedbackShowPaintCanvas = feedbackShowPaintCanvas,
        .feedbackHidePaintCanvas = feedbackHidePaintCanvas,
        .feedbackShowWheelsCanvas = feedbackShowWheelsCanvas,
        .feedbackHideWheelsCanvas = feedbackHideWheelsCanvas,
        .feedbackShowRepairCanvas = feedbackShowRepairCanvas,
        .feedbackHideRepairCanvas = feedbackHideRepairCanvas,
        .finishStage = [this] { FinishCurrentFix(); },
        .scheduleEnd =
            [this] {
                // The flag is what FinishPaintCar checks before it acts. The delayed call names
                // its target by a string, so renaming that method means changing the string here
                // and in the CancelInvoke of EnterNewCar too.
                paintEndPending = true;
                Invoke("FinishPaintCar", delayFinishPaintCar);
            },
        .endPending = paintEndPending,
    };
}

// Puts the level back to 1, so a level set before this runs is lost. It also clears the bay, so a
// car should come in afterwards or its first stage would be cleared again.
void GarageRoom::Start() {
    level = 1;
    ClearRoom();
}

void GarageRoom::OnDestroy() { RemoveWorkerListeners(); }

// Returns the bay to its neutral look and clears all the stages, not just the current one.
// currentFix, fixesExecuted and the car are left alone, so it can run between two stages of the
// same car.
void GarageRoom::ClearRoom() {
    engine::PlayIfSet(feedbackHideStageIndication);
    ShowTarget(targetStage, false);
    engine::SetActive(parentWashTools, false);
    engine::SetActive(parentPaintTools, false);
    engine::SetActive(parentRepairTools, false);
    engine::SetActive(parentPutWheelTools, false);
    engine::SetActive(canvasPaintCounter, false);
    EachStage([](BayStage& stage, const BayContext& bay) { stage.Clear(bay); });
}

void GarageRoom::EnterNewCar(std::shared_ptr<const BrokenCarInfo> carInfo,
                             engine::Ref<WaitingCar> waitCar,
                             engine::Ref<engine::GameObject> carObj) {
    // Every stage reads the waiting car's treatments; without one there is nothing to do.
    if (!waitCar) return;
    // Must be empty before UpdateNextFix, which takes its size as the index of the treatment to
    // start.
    fixesExecuted.clear();
    isCurrentCarFinished = false;
    // An end scheduled for the previous car would otherwise fire during this one and could cut its
    // paint stage short.
    CancelInvoke("FinishPaintCar");
    paintEndPending = false;
    ShowTarget(targetStage, false);
    engine::PlayIfSet(feedbackHideStageIndication);

    currentCarObj = carObj;
    currentWaitCar = waitCar;
    // A model passed in is used as it is. Otherwise the template is copied under parentCar, or
    // under the bay's own object when no anchor is set. With neither a model nor a template there
    // is no car object, and IsWorking stays false.
    if (!currentCarObj && carInfo)
        if (const engine::GameObject* model = carInfo->CarTemplate.get()) {
            engine::GameObject* anchor = parentCar.get();
            currentCarObj = &scene().Instantiate(*model, anchor ? anchor : &gameObject());
        }
    engine::GameObject* car = currentCarObj.get();
    currentCarInfo = car ? car->GetComponent<CarInfo>() : nullptr;
    CarInfo* info = currentCarInfo.get();
    // The car's info and counter have to be in place before UpdateNextFix, since Context hands
    // them to the stage being entered.
    carPaintCounter = info ? info->paintChannelCounter : nullptr;
    currentCarAnimator = waitCar->animator;
    ShowPaintCounter(carPaintCounter, info ? info->totalPaintCount : 1.0f);

    // Hidden before the first stage: an empty treatment list finishes the car at once, and a
    // finished car leaves the upgrade spot shown.
    SetUpgradeButton(false);
    UpdateNextFix();
    GarageManager* manager = Manager();
    // The panel belongs to the focused bay; a car entering another bay must not change what it
    // shows.
    if (manager && manager->CurrentFocusedGarage.get() == this) {
        manager->SetFixPanel(true);
        UpdateFixStatusPanel();
    }
}

// Picks the next treatment by counting. For treatments Repair, Paint: with nothing done, index 0
// gives Repair; after one, index 1 gives Paint; after two, 2 >= 2 finishes the car. A waiting car
// that has gone also leads to FinishCar.
void GarageRoom::UpdateNextFix() {
    WaitingCar* car = currentWaitCar.get();
    const std::size_t done = fixesExecuted.size();
    if (!car || done >= car->CarTreatments().size()) {
        FinishCar();
        return;
    }
    currentFix = car->CarTreatments()[done];
    UpdateGarageToCurrentFix();
}

void GarageRoom::UpdateGarageToCurrentFix() {
    // Clearing comes first because it reaches the stage about to start as well; after Enter it
    // would undo that stage's setup.
    ClearRoom();
    if (BayStage* stage = CurrentStage()) stage->Enter(Context());
}

void GarageRoom::FinishCurrentFix() {
    if (!IsWorking()) return;
    BayStage* stage = CurrentStage();
    // Taken once before anything changes, so Leave and Done get the same context and the worker
    // whose state is cleared between them is the one it names.
    const BayContext bay = Context();
    if (stage) stage->Leave(bay);
    if (GarageCharacter* worker = bay.worker.get()) worker->ClearState();
    if (stage) stage->Done(bay);
    // Recorded before UpdateNextFix, which would otherwise find the old count and start the same
    // stage again.
    fixesExecuted.push_back(currentFix);
    engine::PlayIfSet(feedbackOnFixEnd);
    UpdateNextFix();
    UpdateFixStatusPanel();
}

// The order of the tests matters: a finished fix can still equal currentFix, as the last one does
// once the car is done, and must read Finished. Example: with treatments Repair, Paint, Wheels and
// Repair done, Repair is Finished, Paint Current, Wheels Next and Spoiler Disabled.
FixStatus GarageRoom::GetFixStatus(Upgrades fix) const {
    const WaitingCar* car = currentWaitCar.get();
    if (!car || !Contains(car->CarTreatments(), fix)) return FixStatus::Disabled;
    if (Contains(fixesExecuted, fix)) return FixStatus::Finished;
    if (fix == currentFix) return FixStatus::Current;
    return FixStatus::Next;
}

void GarageRoom::UpdateFixStatusPanel() {
    GarageManager* manager = Manager();
    if (!manager) return;
    // All six are sent each time, so that entries left from another car or bay turn Disabled when
    // this car did not ask for them.
    for (Upgrades fix : {Upgrades::Repair, Upgrades::Paint, Upgrades::Wheels, Upgrades::Spoiler,
                         Upgrades::BumperFront, Upgrades::BumperBack})
        manager->SetFixStatus(fix, GetFixStatus(fix));
}

void GarageRoom::FinishCar() {
    ClearRoom();
    ShowPaintCounter(nullptr, 1.0f);
    isCurrentCarFinished = true;
    // Has to follow ClearRoom, which hides this same marker.
    ShowTarget(targetStage, true);
    engine::PlayIfSet(feedbackFinishCar);
    SetUpgradeButton(true);
    if (GarageManager* manager = Manager()) manager->SetFixPanel(false);
    Invoke("EnterCarForExit", delayEnterFinishedCar);
}

void GarageRoom::EnterCarForExit() {
    // Clearing currentCarObj below makes a second call stop here. The finished flag stops a call
    // that arrives after a new car has come in and is still being worked on.
    if (!isCurrentCarFinished || !currentCarObj) return;
    engine::Ref<WaitingCar> car = currentWaitCar;
    // Emptied before OnCarFinished, so that a car brought in as a result of that call is not wiped
    // afterwards. currentWaitCar stays set, but IsWorking is false without the car object.
    currentCarObj = nullptr;
    ShowTarget(targetStage, false);
    if (WaitingCar* waiting = car.get()) waiting->OnCarFinished();
}

void GarageRoom::OnCharacterEnterRoom() {
    GarageManager* manager = Manager();
    // Focus is taken even with no car in the bay, since FixedUpdate and a later EnterNewCar look
    // at it. OnCharacterExitRoom does not give it up: it only hides the panel and removes the
    // listeners.
    if (manager) manager->CurrentFocusedGarage = this;
    AddWorkerListeners();
    if (manager)
        if (GarageCharacter* worker = manager->mainCharacter.get()) worker->OnEnterGarage();
    engine::PlayIfSet(feedbackOnEnterGarage);
    if (IsWorking()) {
        UpdateFixStatusPanel();
        if (manager) manager->SetFixPanel(true);
    }
}

void GarageRoom::OnCharacterExitRoom() {
    RemoveWorkerListeners();
    engine::PlayIfSet(feedbackOnExitGarage);
    if (GarageManager* manager = Manager()) manager->SetFixPanel(false);
}

void GarageRoom::SetUpgradeButton(bool enabled) {
    engine::SetActive(objUpgrade, enabled);
    if (GarageManager* manager = Manager()) manager->SetUpgradeButton(false);
}

void GarageRoom::OnUpgradeTriggerEnter() {
    // Level 3 is the top, so at that level the button is not offered.
    if (!enabled() || level > 2) return;
    if (GarageManager* manager = Manager()) manager->SetUpgradeButton(true);
}

void GarageRoom::OnUpgradeTriggerExit() {
    if (GarageManager* manager = Manager()) manager->SetUpgradeButton(false);
}

void GarageRoom::Upgrade() {
    // At level 3 this changes nothing. The loop starts again from level 2 rather than showing only
    // the newest props, so props of a level reached through SetLevel, which shows none, appear as
    // well. Going from 2 to 3 activates entries 0 and 1.
    level = std::min(level + 1, kMaxLevel);
    // Entry 0 holds the level-2 props, entry 1 the level-3 ones; a shorter list shows what it has.
    for (int reached = 2; reached <= level; ++reached) {
        const auto index = static_cast<std::size_t>(reached - 2);
        if (index < parentLevelProps.size()) engine::SetActive(parentLevelProps[index], true);
    }
}

void GarageRoom::ShowStageIndication() {
    if (auto* target = targetStage.get()) target->SetEnabled(true);
    if (auto* feedback = feedbackShowStageIndication.get()) feedback->Play();
}

void GarageRoom::AddWorkerListeners() {
    if (listeners.added) return;
    GarageManager* manager = Manager();
    listeners = {};
    // Set even when no worker is found. A worker who turns up later is therefore hooked up only
    // after RemoveWorkerListeners has reset the record and the bay is entered again.
    listeners.added = true;
    // The handlers find the bay through a reference, so a listener outliving it does nothing.
    engine::Ref<GarageRoom> self = this;
    // Wraps a member function as a listener. The inner lambda copies both the reference and the
    // handler, because it lives on in the worker's event after this method returns.
    auto call = [self](void (GarageRoom::*handler)()) {
        return [self, handler] {
            if (GarageRoom* bay = self.get()) (bay->*handler)();
        };
    };
    if (GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr) {
        listeners.worker = worker;
        listeners.wash = worker->OnWashStart.AddListener(call(&GarageRoom::OnWashStart));
        listeners.paint = worker->OnPaintStart.AddListener(call(&GarageRoom::OnPaintStart));
        listeners.grabWheel =
            worker->OnGrabWheelStart.AddListener(call(&GarageRoom::OnPlayerGrabWheel));
    }
    if (GarageCharacter* helper = garageAICharacter.get()) {
        listeners.aiWorker = helper;
        listeners.aiGrabWheel =
            helper->OnGrabWheelStart.AddListener(call(&GarageRoom::OnAIPlayerGrabWheel));
    }
}

void GarageRoom::RemoveWorkerListeners() {
    if (!listeners.added) return;
    // Uses the recorded workers, not the manager's present one, because the ids belong to the
    // events they were added to. A worker that is gone yields null and is skipped.
    if (GarageCharacter* worker = listeners.worker.get()) {
        worker->OnWashStart.RemoveListener(listeners.wash);
        worker->OnPaintStart.RemoveListener(listeners.paint);
        worker->OnGrabWheelStart.RemoveListener(listeners.grabWheel);
    }
    if (GarageCharacter* helper = listeners.aiWorker.get())
        helper->OnGrabWheelStart.RemoveListener(listeners.aiGrabWheel);
    listeners = {};
}

void GarageRoom::OnPlayerGrabWheel() {
    // The flag tells the stages who took the wheel: true for the main worker, false for the AI one
    // in the handler below.
    EachStage([](BayStage& stage, const BayContext& bay) { stage.OnWheelGrabbed(bay, true); });
}

void GarageRoom::OnAIPlayerGrabWheel() {
    EachStage([](BayStage& stage, const BayContext& bay) { stage.OnWheelGrabbed(bay, false); });
}

void GarageRoom::OnPaintStart() {
    EachStage([](BayStage& stage, const BayContext& bay) { stage.OnPaintStart(bay); });
}

void GarageRoom::OnWashStart() { engine::PlayIfSet(feedbackWash); }

void GarageRoom::ShowPaintCounter(const engine::Ref<engine::ChannelCounter>& counter,
                                  float fullAt) {
    // The casts give both pointers the common base type that the braced list needs. Old counters
    // are removed first, so a display does not go on showing the previous car's paint.
    for (engine::ChannelCounterDisplay* display :
         {static_cast<engine::ChannelCounterDisplay*>(paintCounterImage.get()),
          static_cast<engine::ChannelCounterDisplay*>(paintCounterText.get())}) {
        if (!display) continue;
        display->RemoveAllCounters();
        display->AddCounter(counter);
        display->fullAt = fullAt;
    }
}

void GarageRoom::OnPlayerEnterPaintCollider() {
    // A spot left showing (or a trigger fired late) must not offer colours for another stage.
    if (!IsWorking()) return;
    if (BayStage* stage = CurrentStage()) stage->OnPaintSpotEntered(Context());
}

void GarageRoom::OnPlayerExitPaintCollider() {
    GarageManager* manager = Manager();
    if (garage::ChoicePanel* panel = manager ? manager->ChoicePanel() : nullptr) panel->HidePanel();
}

void GarageRoom::OnSelectPaintColor() {
    EachStage([](BayStage& stage, const BayContext& bay) { stage.OnColorChosen(bay); });
}

void GarageRoom::FixedUpdate() {
    GarageManager* manager = Manager();
    // Only the focused bay counts, so several bays with cars do not all do this work on each
    // physics step.
    if (!manager || manager->CurrentFocusedGarage.get() != this) return;
    if (isCurrentCarFinished || !currentCarObj) return;
    if (BayStage* stage = CurrentStage()) stage->FixedUpdate(Context());
}

void GarageRoom::FinishPaintCar() {
    if (!paintEndPending) return;
    // Cleared before the checks and the stage call, so the pending end is used up whatever follows
    // and a repeated call stops at the test above.
    paintEndPending = false;
    // Only the stage it was scheduled in, on the car it was scheduled for, takes it.
    if (!IsWorking()) return;
    if (BayStage* stage = CurrentStage()) stage->OnScheduledEnd(Context());
}

bool GarageRoom::AddWheelToCar(PartType wheelType, engine::Ref<GarageCharacter> garageCharacter) {
    GarageCharacter* worker = garageCharacter.get();
    // A wheel carried out of a finished stage must not count toward another one.
    if (!worker || !IsWorking()) return false;
    BayStage* stage = CurrentStage();
    return stage && stage->FitWheel(Context(), wheelType, *worker);
}

void GarageRoom::OnGrabbedHammer() {
    EachStage([](BayStage& stage, const BayContext& bay) { stage.OnHammerGrabbed(bay); });
}

bool GarageRoom::RepairCarDeform() {
    // Outside a Repair stage under way it would end whatever stage is current.
    if (!IsWorking()) return false;
    BayStage* stage = CurrentStage();
    return stage && stage->RepairDent(Context());
}

void GarageRoom::AddCharacterPartToCar() {
    GarageManager* manager = Manager();
    GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    // Overwritten on each attempt, with null when nothing is carried, so it does not hold on to a
    // part from an earlier one.
    partToAdd = worker ? worker->GrabbedPartInfo() : nullptr;
    const PartInfo* carried = partToAdd.get();
    if (!carried) return;
    // Only a part stage's offer takes it, and that is empty once the stage is left.
    if (BayStage* stage = CurrentStage()) stage->FitPart(Context(), *carried);
}

int GarageRoom::NumOfWheels() const {
    const WheelsStage* wheels = StageOf<WheelsStage>(Upgrades::Wheels);
    return wheels ? wheels->Count() : 0;
}

void GarageRoom::SetNumOfWheels(int wheels) {
    if (auto* stage = dynamic_cast<WheelsStage*>(StageFor(Upgrades::Wheels)))
        stage->SetCount(wheels);
}

bool GarageRoom::IsWheelFitted(PartType wheel) const {
    const WheelsStage* wheels = StageOf<WheelsStage>(Upgrades::Wheels);
    return wheels && wheels->IsFitted(wheel);
}

std::vector<bool> GarageRoom::WheelsState() const {
    const WheelsStage* wheels = StageOf<WheelsStage>(Upgrades::Wheels);
    // The fallback has one false per wheel slot, so a reader finds the same number of entries with
    // or without a stage.
    return wheels ? wheels->Fitted() : std::vector<bool>(kWheelSlots, false);
}

int GarageRoom::DeformsRepaired() const {
    const RepairStage* repair = StageOf<RepairStage>(Upgrades::Repair);
    return repair ? repair->DentsRepaired() : 0;
}

bool GarageRoom::IsChosedPaint() const {
    const PaintStage* paint = StageOf<PaintStage>(Upgrades::Paint);
    return paint && paint->IsColorChosen();
}

int GarageRoom::PaintCount() const {
    const PaintStage* paint = StageOf<PaintStage>(Upgrades::Paint);
    return paint ? paint->Count() : 0;
}

GarageRoom::CountRGBA GarageRoom::CountTypePaint() const {
    const PaintStage* paint = StageOf<PaintStage>(Upgrades::Paint);
    return paint ? paint->CountType() : CountRGBA::CountR;
}

const std::vector<PaintColor>& GarageRoom::PaintColors() const {
    // Static because the method returns a reference, which would dangle if the empty list were a
    // local.
    static const std::vector<PaintColor> kNone;
    const PaintStage* paint = StageOf<PaintStage>(Upgrades::Paint);
    return paint ? paint->ColorsOffered() : kNone;
}

bool GarageRoom::CalledFinishPaintCar() const {
    const PaintStage* paint = StageOf<PaintStage>(Upgrades::Paint);
    return paint && paint->EndCalled();
}

const std::vector<engine::Ref<PartInfo>>& GarageRoom::CurrentPartInfos() const {
    static const std::vector<engine::Ref<PartInfo>> kNone;
    // Looks up currentFix instead of a fixed treatment because the bumpers and the spoiler each
    // have their own PartStage. If the current stage is of another kind the cast yields null and
    // the list is empty.
    const PartStage* parts = StageOf<PartStage>(currentFix);
    return parts ? parts->Offered() : kNone;
}

}  // namespace garage
