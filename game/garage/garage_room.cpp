#include "game/garage/garage_room.h"

#include <algorithm>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/garage/garage_manager.h"
#include "game/business/wheel_target.h"
#include "game/garage/choice_panel.h"
#include "game/garage/spray_paint_colors.h"

namespace garage {
namespace {

void SetTarget(const engine::Ref<engine::OffscreenIndicator>& target, bool enabled) {
    if (engine::OffscreenIndicator* t = target.get()) t->SetEnabled(enabled);
}

bool Contains(const std::vector<Upgrades>& list, Upgrades fix) {
    return std::find(list.begin(), list.end(), fix) != list.end();
}

// The four wheel slots in the order their markers are shown.
constexpr PartType kWheelOrder[] = {PartType::WheelFrontRight, PartType::WheelFrontLeft,
                                    PartType::WheelBackRight, PartType::WheelBackLeft};

// The colour last set on the main worker's spray; None without one.
PaintColor SelectedPaintColor() {
    const GarageManager* manager = GarageManager::Instance();
    const GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    const SprayPaintColors* spray = worker ? worker->sprayPaintColors.get() : nullptr;
    return spray ? spray->SelectedColor() : PaintColor::None;
}

// The paint counter's channel a bay's count type reads (alpha for values that name none).
engine::PaintChannel ChannelOf(GarageRoom::CountRGBA count) {
    switch (count) {
        case GarageRoom::CountRGBA::CountR:
            return engine::PaintChannel::R;
        case GarageRoom::CountRGBA::CountG:
            return engine::PaintChannel::G;
        case GarageRoom::CountRGBA::CountB:
            return engine::PaintChannel::B;
        default:
            return engine::PaintChannel::A;
    }
}

}  // namespace

void GarageRoom::Start() {
    level = 1;
    ClearRoom();
}

void GarageRoom::OnDestroy() { RemoveWorkerListeners(); }

void GarageRoom::ClearRoom() {
    engine::PlayIfSet(feedbackHideStageIndication);
    SetTarget(targetStage, false);
    engine::SetActive(parentWashTools, false);
    engine::SetActive(parentPaintTools, false);
    engine::SetActive(parentRepairTools, false);
    engine::SetActive(parentPutWheelTools, false);
    engine::SetActive(canvasPaintCounter, false);
    ResetWheels();
    currentPartInfos.clear();
    isChosedPaint = false;
}

void GarageRoom::ResetWheels() {
    engine::GameObject* tools = parentPutWheelTools.get();
    if (!tools) return;
    engine::Transform& parent = tools->transform();
    for (std::size_t i = 0; i < parent.childCount(); ++i)
        if (engine::Transform* child = parent.GetChild(i)) child->gameObject().SetActive(true);
}

void GarageRoom::SetWheelsTargets(bool enabled) {
    for (const auto& target : targetsWheels) SetTarget(target, enabled);
}

void GarageRoom::EnterNewCar(std::shared_ptr<const BrokenCarInfo> carInfo,
                             engine::Ref<WaitingCar> waitCar,
                             engine::Ref<engine::GameObject> carObj) {
    // Every stage reads the waiting car's treatments; without one there is nothing to do.
    if (!waitCar) return;
    fixesExecuted.clear();
    isCurrentCarFinished = false;
    CancelInvoke("FinishPaintCar");
    paintEndPending = false;
    SetTarget(targetStage, false);
    engine::PlayIfSet(feedbackHideStageIndication);

    currentCarObj = carObj;
    currentWaitCar = waitCar;
    if (!currentCarObj && carInfo)
        if (const engine::GameObject* model = carInfo->CarTemplate.get()) {
            engine::GameObject* anchor = parentCar.get();
            currentCarObj = &scene().Instantiate(*model, anchor ? anchor : &gameObject());
        }
    engine::GameObject* car = currentCarObj.get();
    currentCarInfo = car ? car->GetComponent<CarInfo>() : nullptr;
    CarInfo* info = currentCarInfo.get();
    carPaintCounter = info ? info->paintChannelCounter : nullptr;
    currentCarAnimator = waitCar->animator;
    ShowPaintCounter(carPaintCounter, info ? info->totalPaintCount : 1.0f);

    UpdateNextFix();
    SetUpgradeButton(false);
    GarageManager* manager = GarageManager::Instance();
    if (manager && manager->CurrentFocusedGarage.get() == this) {
        manager->SetFixPanel(true);
        UpdateFixStatusPanel();
    }
}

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
    ClearRoom();
    CarInfo* info = currentCarInfo.get();
    switch (currentFix) {
        case Upgrades::Paint:
            // A car before may have left its flag set; this car's coverage must count.
            calledFinishPaintCar = false;
            engine::SetActive(parentPaintTools, true);
            SetTarget(targetPaint, true);
            engine::PlayIfSet(feedbackShowPaintCanvas);
            break;
        case Upgrades::Wheels:
            engine::SetActive(parentPutWheelTools, true);
            numOfWheels = 0;
            wheelsState.assign(4, false);
            if (info) info->DisableWheels();
            SetWheelsTargets(true);
            OnWheelStart();
            engine::PlayIfSet(feedbackShowWheelsCanvas);
            break;
        case Upgrades::BumperFront:
            if (info) OpenPartsChoice(info->frontBumpers, 3);
            break;
        case Upgrades::BumperBack:
            if (info) OpenPartsChoice(info->backBumpers, 1);
            break;
        case Upgrades::Spoiler:
            if (info) OpenPartsChoice(info->spoilers, 3);
            break;
        case Upgrades::Repair:
            deformsRepaired = 0;
            engine::SetActive(parentRepairTools, true);
            SetTarget(targetHammer, true);
            engine::PlayIfSet(feedbackShowRepairCanvas);
            break;
        default:
            break;
    }
}

void GarageRoom::OpenPartsChoice(const std::vector<engine::Ref<PartInfo>>& parts,
                                 std::size_t offered) {
    currentPartInfos = parts;
    // A shorter list than the stage offers leaves the missing options empty.
    auto entry = [&](std::size_t i) {
        return i < offered && i < parts.size() ? parts[i] : engine::Ref<PartInfo>{};
    };
    GarageManager* manager = GarageManager::Instance();
    if (garage::ChoicePanel* panel = manager ? manager->ChoicePanel() : nullptr)
        panel->ShowPartsChoice(entry(0), entry(1), entry(2));
}

void GarageRoom::FinishCurrentFix() {
    if (!IsWorking()) return;
    if (currentFix == Upgrades::Repair) engine::PlayIfSet(feedbackHideRepairCanvas);
    if (currentFix == Upgrades::Wheels) engine::PlayIfSet(feedbackHideWheelsCanvas);
    if (currentFix == Upgrades::Paint) engine::PlayIfSet(feedbackHidePaintCanvas);
    if (GarageManager* manager = GarageManager::Instance())
        if (GarageCharacter* worker = manager->mainCharacter.get()) worker->ClearState();
    // A wheel the co-worker still carries would otherwise be fitted to the next car without
    // being fetched.
    if (currentFix == Upgrades::Wheels) {
        if (GarageCharacter* helper = garageAICharacter.get()) helper->ClearState();
        // Fitting hides only the fitter's kind of marker; a finished car keeps none.
        currentWaitCar->HideAllWheelTargets(true);
        currentWaitCar->HideAllWheelTargets(false);
    }
    fixesExecuted.push_back(currentFix);
    engine::PlayIfSet(feedbackOnFixEnd);
    UpdateNextFix();
    UpdateFixStatusPanel();
}

FixStatus GarageRoom::GetFixStatus(Upgrades fix) const {
    const WaitingCar* car = currentWaitCar.get();
    if (!car || !Contains(car->CarTreatments(), fix)) return FixStatus::Disabled;
    if (Contains(fixesExecuted, fix)) return FixStatus::Finished;
    if (fix == currentFix) return FixStatus::Current;
    return FixStatus::Next;
}

void GarageRoom::UpdateFixStatusPanel() {
    GarageManager* manager = GarageManager::Instance();
    if (!manager) return;
    for (Upgrades fix : {Upgrades::Repair, Upgrades::Paint, Upgrades::Wheels})
        manager->SetFixStatus(fix, GetFixStatus(fix));
}

void GarageRoom::FinishCar() {
    ClearRoom();
    ShowPaintCounter(nullptr, 1.0f);
    isCurrentCarFinished = true;
    SetTarget(targetStage, true);
    engine::PlayIfSet(feedbackFinishCar);
    SetUpgradeButton(true);
    if (GarageManager* manager = GarageManager::Instance()) manager->SetFixPanel(false);
    Invoke("EnterCarForExit", delayEnterFinishedCar);
}

void GarageRoom::EnterCarForExit() {
    if (!isCurrentCarFinished || !currentCarObj) return;
    engine::Ref<WaitingCar> car = currentWaitCar;
    currentCarObj = nullptr;
    SetTarget(targetStage, false);
    if (WaitingCar* waiting = car.get()) waiting->OnCarFinished();
}

void GarageRoom::OnCharacterEnterRoom() {
    GarageManager* manager = GarageManager::Instance();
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
    if (GarageManager* manager = GarageManager::Instance()) manager->SetFixPanel(false);
}

void GarageRoom::SetUpgradeButton(bool enabled) {
    engine::SetActive(objUpgrade, enabled);
    if (GarageManager* manager = GarageManager::Instance()) manager->SetUpgradeButton(false);
}

void GarageRoom::OnUpgradeTriggerEnter() {
    if (!enabled() || level > 2) return;
    if (GarageManager* manager = GarageManager::Instance()) manager->SetUpgradeButton(true);
}

void GarageRoom::OnUpgradeTriggerExit() {
    if (GarageManager* manager = GarageManager::Instance()) manager->SetUpgradeButton(false);
}

void GarageRoom::Upgrade() {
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
    GarageManager* manager = GarageManager::Instance();
    listeners = {};
    listeners.added = true;
    // The handlers find the bay through a reference, so a listener outliving it does nothing.
    engine::Ref<GarageRoom> self = this;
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
    if (GarageCharacter* worker = listeners.worker.get()) {
        worker->OnWashStart.RemoveListener(listeners.wash);
        worker->OnPaintStart.RemoveListener(listeners.paint);
        worker->OnGrabWheelStart.RemoveListener(listeners.grabWheel);
    }
    if (GarageCharacter* helper = listeners.aiWorker.get())
        helper->OnGrabWheelStart.RemoveListener(listeners.aiGrabWheel);
    listeners = {};
}

void GarageRoom::OnWheelStart() { engine::PlayIfSet(feedbackWheelStart); }

void GarageRoom::ShowEmptyWheelTargets(bool forPlayer) {
    WaitingCar* car = currentWaitCar.get();
    if (!car) return;
    for (PartType slot : kWheelOrder)
        if (!wheelsState[static_cast<std::size_t>(WheelIndex(slot))])
            car->ShowWheelTargets(slot, forPlayer);
}

void GarageRoom::OnPlayerGrabWheel() {
    ShowEmptyWheelTargets(true);
    SetWheelsTargets(false);
    engine::PlayIfSet(feedbackPutWheel);
}

void GarageRoom::OnAIPlayerGrabWheel() { ShowEmptyWheelTargets(false); }

void GarageRoom::OnPaintStart() {
    SetTarget(targetPaint, false);
    calledFinishPaintCar = false;
    engine::PlayIfSet(feedbackPaint);
}

void GarageRoom::OnWashStart() { engine::PlayIfSet(feedbackWash); }

void GarageRoom::ShowPaintCounter(const engine::Ref<engine::ChannelCounter>& counter,
                                  float fullAt) {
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
    if (!IsWorking() || currentFix != Upgrades::Paint) return;
    InitColorPanel();
}

void GarageRoom::OnPlayerExitPaintCollider() {
    GarageManager* manager = GarageManager::Instance();
    if (garage::ChoicePanel* panel = manager ? manager->ChoicePanel() : nullptr) panel->HidePanel();
}

void GarageRoom::InitColorPanel() {
    if (isChosedPaint) return;
    paintColors.clear();
    if (const CarInfo* info = currentCarInfo.get()) {
        const std::size_t offered =
            std::min(info->paintColors.size(), static_cast<std::size_t>(std::clamp(level, 0, 3)));
        paintColors.assign(info->paintColors.begin(),
                           info->paintColors.begin() + static_cast<std::ptrdiff_t>(offered));
    }
    GarageManager* manager = GarageManager::Instance();
    if (garage::ChoicePanel* panel = manager ? manager->ChoicePanel() : nullptr)
        panel->ShowColorChoice(paintColors);
}

void GarageRoom::OnSelectPaintColor() {
    countTypePaint =
        SelectedPaintColor() == PaintColor::Blue ? CountRGBA::CountB : CountRGBA::CountR;
    if (paintCounterImage) paintCounterImage->channel = ChannelOf(countTypePaint);
    if (paintCounterText) paintCounterText->channel = ChannelOf(countTypePaint);
    engine::SetActive(canvasPaintCounter, true);
    isChosedPaint = true;
    SetTarget(targetPaint, false);
    const GarageManager* manager = GarageManager::Instance();
    if (GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr)
        worker->StartFix(Upgrades::Paint);
}

int GarageRoom::GetCountOf(CountRGBA channel) const {
    const engine::ChannelCounter* counter = carPaintCounter.get();
    if (!counter) return 0;
    return counter->Count(ChannelOf(channel));
}

void GarageRoom::FixedUpdate() {
    GarageManager* manager = GarageManager::Instance();
    if (!manager || manager->CurrentFocusedGarage.get() != this) return;
    if (isCurrentCarFinished || !currentCarObj || currentFix != Upgrades::Paint || !isChosedPaint)
        return;
    paintCount = GetCountOf(countTypePaint);
    if (paintCount < 1) return;
    const engine::ChannelCounter* counter = carPaintCounter.get();
    const int total = counter ? counter->total() : 0;
    const float covered =
        total > 0 ? static_cast<float>(paintCount) / static_cast<float>(total) : 0.0f;
    const CarInfo* info = currentCarInfo.get();
    if (!info || covered < info->totalPaintCount || calledFinishPaintCar || paintEndPending) return;
    engine::PlayIfSet(feedbackOnPaintEnd);
    paintEndPending = true;
    Invoke("FinishPaintCar", delayFinishPaintCar);
    calledFinishPaintCar = true;
}

void GarageRoom::FinishPaintCar() {
    if (!paintEndPending) return;
    paintEndPending = false;
    if (!IsWorking() || currentFix != Upgrades::Paint) return;
    const PaintColor color = SelectedPaintColor();
    if (CarInfo* info = currentCarInfo.get()) {
        const std::shared_ptr<engine::Material>& material =
            color == PaintColor::Yellow ? info->materialYellow
            : color == PaintColor::Blue ? info->materialBlue
                                        : info->materialRed;
        // A car without that material keeps its own rather than turning the default grey.
        engine::GameObject* body = info->body.get();
        engine::MeshRenderer* renderer =
            body ? body->GetComponent<engine::MeshRenderer>() : nullptr;
        if (renderer && material) {
            if (renderer->materials.empty()) renderer->materials.resize(1);
            renderer->materials[0] = material;
        }
    }
    FinishCurrentFix();
}

bool GarageRoom::IsWheelFitted(PartType wheel) const {
    const int index = WheelIndex(wheel);
    return index >= 0 && wheelsState[static_cast<std::size_t>(index)];
}

bool GarageRoom::AddWheelToCar(PartType wheelType, engine::Ref<GarageCharacter> garageCharacter) {
    GarageCharacter* worker = garageCharacter.get();
    const int index = WheelIndex(wheelType);
    if (!worker || !worker->IsHoldingWheel() || index < 0) return false;
    // A wheel carried out of a finished stage must not count toward another one.
    if (!IsWorking() || currentFix != Upgrades::Wheels) return false;
    if (wheelsState[static_cast<std::size_t>(index)]) return false;
    wheelsState[static_cast<std::size_t>(index)] = true;
    ++numOfWheels;
    GarageManager* manager = GarageManager::Instance();
    const bool isPlayer = manager && manager->mainCharacter.get() &&
                          &manager->mainCharacter->gameObject() == &worker->gameObject();
    if (WaitingCar* car = currentWaitCar.get()) {
        car->HideAllWheelTargets(isPlayer);
        // The other worker's marker over this slot goes too: the slot takes no second wheel.
        if (static_cast<std::size_t>(index) < car->wheelTargets.size())
            if (WheelTarget* slot = car->wheelTargets[static_cast<std::size_t>(index)].get())
                isPlayer ? slot->HideAITarget() : slot->HidePlayerTarget();
    }
    SetWheelsTargets(true);
    worker->ClearState();
    if (numOfWheels == 4) FinishCurrentFix();
    return true;
}

void GarageRoom::OnGrabbedHammer() {
    engine::SetActive(parentRepairTools, false);
    if (WaitingCar* car = currentWaitCar.get())
        if (MeshDeformPoints* dents = car->MeshDeformer.get()) dents->ShowTargets();
}

bool GarageRoom::RepairCarDeform() {
    if (!IsWorking() || currentFix != Upgrades::Repair) return false;
    ++deformsRepaired;
    const MeshDeformPoints* dents = currentWaitCar->MeshDeformer.get();
    if (dents && deformsRepaired < dents->NumOfPoints()) return false;
    if (CarInfo* info = currentCarInfo.get()) info->ShowDentedBody(false);
    FinishCurrentFix();
    return true;
}

void GarageRoom::AddCharacterPartToCar() {
    GarageManager* manager = GarageManager::Instance();
    GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    partToAdd = worker ? worker->GrabbedPartInfo() : nullptr;
    const PartInfo* carried = partToAdd.get();
    if (!carried || currentPartInfos.empty()) return;
    for (const auto& variant : currentPartInfos) {
        PartInfo* part = variant.get();
        if (!part || part->Id != carried->Id) continue;
        part->gameObject().SetActive(true);
        worker->ReleasePart();
        FinishCurrentFix();
        return;
    }
}

}  // namespace garage
