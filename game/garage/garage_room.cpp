#include "game/garage/garage_room.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "game/business/garage_manager.h"
#include "game/garage/choice_panel.h"

namespace garage {
namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

void SetTarget(const engine::Ref<engine::OffscreenIndicator>& target, bool enabled) {
    if (engine::OffscreenIndicator* t = target.get()) t->SetEnabled(enabled);
}

bool Contains(const std::vector<Upgrades>& list, Upgrades fix) {
    return std::find(list.begin(), list.end(), fix) != list.end();
}

}  // namespace

void GarageRoom::Start() {
    level = 1;
    ClearRoom();
}

void GarageRoom::ClearRoom() {
    engine::PlayIfSet(feedbackHideStageIndication);
    SetTarget(targetStage, false);
    SetShown(parentWashTools, false);
    SetShown(parentPaintTools, false);
    SetShown(parentRepairTools, false);
    SetShown(parentPutWheelTools, false);
    SetShown(canvasPaintCounter, false);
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
    // The paint progress displays take carPaintCounter once the paint toolkit brings them.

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
            SetShown(parentPaintTools, true);
            SetTarget(targetPaint, true);
            engine::PlayIfSet(feedbackShowPaintCanvas);
            break;
        case Upgrades::Wheels:
            SetShown(parentPutWheelTools, true);
            numOfWheels = 0;
            wheelsState.assign(4, false);
            if (info) info->DisableWheels();
            SetWheelsTargets(true);
            engine::PlayIfSet(feedbackWheelStart);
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
            SetShown(parentRepairTools, true);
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
    // The paint progress displays drop their counters here once the paint toolkit brings them.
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
    // The worker's wash, paint and wheel-grab events get their listeners with the bay's tools.
    if (manager)
        if (GarageCharacter* worker = manager->mainCharacter.get()) worker->OnEnterGarage();
    engine::PlayIfSet(feedbackOnEnterGarage);
    if (IsWorking()) {
        UpdateFixStatusPanel();
        if (manager) manager->SetFixPanel(true);
    }
}

void GarageRoom::OnCharacterExitRoom() {
    engine::PlayIfSet(feedbackOnExitGarage);
    if (GarageManager* manager = GarageManager::Instance()) manager->SetFixPanel(false);
}

void GarageRoom::SetUpgradeButton(bool enabled) {
    SetShown(objUpgrade, enabled);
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
        if (index < parentLevelProps.size())
            if (auto* props = parentLevelProps[index].get()) props->SetActive(true);
    }
}

void GarageRoom::ShowStageIndication() {
    if (auto* target = targetStage.get()) target->SetEnabled(true);
    if (auto* feedback = feedbackShowStageIndication.get()) feedback->Play();
}

}  // namespace garage
