#include "game/autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/app/overlay_lines.h"
#include "engine/character/character.h"
#include "engine/character/character_movement.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/vehicle.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_button.h"
#include "game/autoplay/ground.h"
#include "game/autoplay/scene_roles.h"
#include "game/business/car_deal.h"
#include "game/business/car_owner.h"
#include "game/business/parking_lot.h"
#include "game/business/waiting_car.h"
#include "game/business/wheel_target.h"
#include "game/garage/choice_panel.h"
#include "game/garage/deform_point.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "game/garage/interactable_point.h"
#include "game/garage/trigger_info.h"

namespace garage {

using autoplay::Angle;
using autoplay::ButtonCalling;
using autoplay::Flat;
using autoplay::FlatDirection;
using autoplay::ForEachObject;
using autoplay::Registered;
using autoplay::Shown;
using autoplay::ShowsFloorMark;

namespace {

// Walking.
constexpr float kRunBeyond = 3.5f;  // m of way left above which the worker runs
constexpr int kStuckFrames = 90;    // no progress this long: side-step
constexpr int kSideStepFrames = 30;
// A slot that fits what is carried on walking into it: patience before stepping back to retry.
constexpr int kSlotPatienceFrames = 300;
constexpr int kHeldUpFrames = 1500;
constexpr int kStepBackFrames = 90;
// Taps: a panel slides in; the button is tapped once it has shown this many frames.
constexpr int kTapAfterFrames = 12;
constexpr int kTapCooldownFrames = 30;
// A car seen from above, for the worker's routes: half width and half length, m.
constexpr glm::vec2 kCarHalfSize{0.95f, 2.2f};

// Nearest of `objects` to `from` that passes `keep`.
engine::GameObject* Nearest(const std::vector<engine::GameObject*>& objects, glm::vec2 from) {
    engine::GameObject* best = nullptr;
    float bestDistance = 0.0f;
    for (engine::GameObject* o : objects) {
        const float d = glm::length(Flat(o->transform().position()) - from);
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

GroundBox CarBox(const engine::Transform& t) {
    glm::vec2 axis = Flat(t.right());
    if (glm::length(axis) < 1e-4f) axis = {1.0f, 0.0f};
    return GroundBox{Flat(t.position()), kCarHalfSize, glm::normalize(axis)};
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Scene& scene, engine::AutoplayInput inputs)
    : scene_(scene), inputs_(inputs), fingers_(scene), planner_(0.45f) {}

void AutoplayBot::Stick(glm::vec2 stick) {
    if (inputs_ == engine::AutoplayInput::Touch)
        thumbStick_ = stick;  // the thumb moves once, when the frame's look is done
    else
        engine::MoveInput::Of(scene_).SetAxis(stick);
}

void AutoplayBot::Run(bool run) {
    if (inputs_ == engine::AutoplayInput::Touch) return;  // a touch screen has no run key
    engine::Input& input = engine::Input::Of(scene_);
    if (run)
        input.Press(engine::Key::LeftShift);
    else
        input.Release(engine::Key::LeftShift);
}

int AutoplayBot::DealsDone() const {
    const GarageManager* manager = GarageManager::Instance();
    // Not on screen: the run's caller stops after so many deals, so the count must be exact.
    return manager ? manager->numOfDealsDone : 0;
}

bool AutoplayBot::AllPaid() const {
    const GarageManager* manager = GarageManager::Instance();
    // Not on screen: a payout still on its way must not be cut off by stopping the run.
    return !manager || manager->pendingPayouts() == 0;
}

void AutoplayBot::SetDoing(std::string doing) {
    if (doing == doing_) return;
    doing_ = std::move(doing);
    std::string line = "bot: ";
    line.append(doing_).append(", ").append(std::to_string(DealsDone())).append(" deals");
    engine::OverlayLines::Of(scene_).Set("bot", std::move(line));
}

void AutoplayBot::Step(std::uint64_t frame) {
    frame_ = frame;
    if (tap_ == TapState::Held) {
        if (inputs_ == engine::AutoplayInput::Touch)
            fingers_.LiftTap();
        else
            engine::Input::Of(scene_).Release(engine::MouseButton::Left);
        tap_ = TapState::Idle;
    }
    Play();
    if (inputs_ == engine::AutoplayInput::Touch) fingers_.Stick(thumbStick_);
}

void AutoplayBot::Play() {
    GarageManager* manager = GarageManager::Instance();
    GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    if (!manager || !worker) {
        Stand();
        SetDoing("nothing to play");
        return;
    }
    if (!staticCollected_) CollectStaticObstacles();
    if (frame_ >= obstaclesFrame_) RefreshObstacles();

    // Who the stick moves (the one the camera follows): the worker or the car he drives.
    engine::Character* controlled = manager->currentCharacter();
    WaitingCar* car = controlled ? controlled->gameObject().GetComponent<WaitingCar>() : nullptr;
    if (car) {
        Run(false);
        Drive(*car);
    } else {
        stuckSince_ = 0;
        Work(*manager, *worker);
    }
}

void AutoplayBot::Stand() {
    Stick(glm::vec2(0.0f));
    Run(false);
}

// --- Obstacles -------------------------------------------------------------------------------

void AutoplayBot::CollectStaticObstacles() {
    staticCollected_ = true;
    staticBoxes_.clear();
    // What stays for the whole game, found once: the lots.
    lots_.clear();
    ForEachObject(scene_, [&](engine::GameObject& object) {
        if (auto* lot = object.GetComponent<ParkingLot>()) lots_.emplace_back(lot);
        if (!object.activeInHierarchy()) return;
        for (engine::BoxCollider* box : object.GetComponents<engine::BoxCollider>()) {
            if (!box->enabled() || box->isTrigger || box->attachedRigidbody()) continue;
            const engine::Transform& t = object.transform();
            const glm::vec3 scale = t.lossyScale();
            const glm::vec3 center = t.TransformPoint(box->center);
            const glm::vec3 half = 0.5f * box->size * scale;
            // Only what stands between the knees and the head of a walker: not the ground,
            // not a lintel overhead.
            if (center.y + half.y < 0.3f || center.y - half.y > 1.8f) continue;
            glm::vec2 axis = Flat(t.right());
            if (glm::length(axis) < 1e-4f) continue;
            staticBoxes_.push_back(GroundBox{Flat(center), {half.x, half.z}, glm::normalize(axis)});
        }
    });
}

void AutoplayBot::RefreshObstacles() {
    obstaclesFrame_ = frame_ + 15;
    planner_.Clear();
    for (const GroundBox& box : staticBoxes_) planner_.Add(box);
    ForEachObject(scene_, [&](engine::GameObject& object) {
        if (!object.activeInHierarchy()) return;
        if (object.GetComponent<engine::Vehicle>()) planner_.Add(CarBox(object.transform()));
        // A lot for sale takes the purse of whoever walks in: walk round it unless buying it.
        const auto* lot = object.GetComponent<ParkingLot>();
        const auto* area = object.GetComponent<engine::BoxCollider>();
        if (lot && area && !lot->IsLocked() && !lot->IsPurchased()) {
            const engine::Transform& t = object.transform();
            const glm::vec3 half = 0.5f * area->size * t.lossyScale();
            planner_.Add(GroundBox{Flat(t.TransformPoint(area->center)),
                                   {half.x, half.z},
                                   FlatDirection(t.right(), {1.0f, 0.0f})});
        }
    });
}

// --- Walking and tapping ---------------------------------------------------------------------

bool AutoplayBot::WalkTo(engine::GameObject& walker, const engine::GameObject* target,
                         float within) {
    if (!target) {
        Stand();
        return false;
    }
    return WalkTo(walker, Flat(target->transform().position()), within);
}

void AutoplayBot::WalkInto(engine::GameObject& walker, const engine::GameObject* slot,
                           const engine::GameObject* awayFrom, float within) {
    if (!slot || !awayFrom) {
        Stand();
        return;
    }
    const glm::vec2 slotAt = Flat(slot->transform().position());
    if (glm::length(slotAt - intoSlot_) > 0.3f) {  // a new spot: start afresh
        intoSlot_ = slotAt;
        intoSince_ = frame_;
        arrivedSince_ = 0;
        stepBackUntil_ = 0;
    }
    glm::vec2 away = slotAt - Flat(awayFrom->transform().position());
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : glm::vec2(0.0f, -1.0f);
    if (frame_ < stepBackUntil_) {
        WalkTo(walker, slotAt + away * 2.0f, 0.3f);
        return;
    }
    const bool arrived = WalkTo(walker, slotAt, within);
    if (!arrived) arrivedSince_ = 0;
    if (arrived && arrivedSince_ == 0) arrivedSince_ = frame_;
    // Stood at it a while with no effect, or held up on the way far too long: step away and
    // walk up to it again, as a player would.
    const bool waitedThere = arrivedSince_ != 0 && frame_ > arrivedSince_ + kSlotPatienceFrames;
    const bool heldUp = frame_ > intoSince_ + kHeldUpFrames;
    if (waitedThere || heldUp) {
        stepBackUntil_ = frame_ + kStepBackFrames;
        intoSince_ = stepBackUntil_;
        arrivedSince_ = 0;
    }
}

bool AutoplayBot::WalkTo(engine::GameObject& walker, glm::vec2 target, float within) {
    const glm::vec2 at = Flat(walker.transform().position());
    if (glm::length(target - at) <= within) {
        Stand();
        lastProgressFrame_ = frame_;
        return true;
    }
    // Progress watch: a walker pinned against something side-steps for a moment.
    if (glm::length(at - lastPlace_) > 0.3f) {
        lastPlace_ = at;
        lastProgressFrame_ = frame_;
    } else if (frame_ > lastProgressFrame_ + kStuckFrames) {
        sideStepUntil_ = frame_ + kSideStepFrames;
        sideStepSign_ = -sideStepSign_;
        lastProgressFrame_ = frame_;
    }

    const std::vector<glm::vec2> route = planner_.Route(at, target);
    glm::vec2 next = route.front();
    float left = 0.0f;
    glm::vec2 from = at;
    for (const glm::vec2& p : route) {
        left += glm::length(p - from);
        from = p;
    }
    glm::vec2 way = next - at;
    if (glm::length(way) < 1e-4f) way = target - at;
    way = glm::normalize(way);
    if (frame_ < sideStepUntil_) way = glm::vec2(-way.y, way.x) * sideStepSign_;

    const auto* movement = walker.GetComponent<engine::CharacterMovement>();
    const engine::Transform* eye =
        movement && movement->view ? &movement->view->transform() : nullptr;
    // Slow down on the last stretch so a small spot is not overrun.
    const float pace = std::clamp(left / 0.8f, 0.35f, 1.0f);
    Stick(pace * engine::StickToward(glm::vec3(way.x, 0.0f, way.y), eye));
    Run(left > kRunBeyond);
    return false;
}

bool AutoplayBot::Tap(engine::UiButton* button) {
    if (!button || !button->isActiveAndEnabled()) {
        watched_ = nullptr;
        return false;
    }
    const auto rect = button->ScreenRect();
    if (!rect) return false;
    if (watched_ != button) {
        watched_ = button;
        watchedFrames_ = 0;
    }
    if (++watchedFrames_ < kTapAfterFrames || frame_ < tapCooldownUntil_ || tap_ == TapState::Held)
        return false;
    if (inputs_ == engine::AutoplayInput::Touch) {
        if (!fingers_.Tap(*rect)) return false;
    } else {
        engine::Input& input = engine::Input::Of(scene_);
        input.MoveMouse(rect->center());
        input.Press(engine::MouseButton::Left);
    }
    tap_ = TapState::Held;
    tapCooldownUntil_ = frame_ + kTapCooldownFrames;
    watched_ = nullptr;
    return true;
}

// --- The worker ------------------------------------------------------------------------------

void AutoplayBot::Work(GarageManager& manager, GarageCharacter& worker) {
    engine::GameObject& me = worker.gameObject();
    GarageRoom* bay = manager.CurrentFocusedGarage ? manager.CurrentFocusedGarage.get()
                                                   : manager.mainGarage.get();
    if (!bay) {
        Stand();
        SetDoing("no bay");
        return;
    }
    // A car in the bay being worked on: the bay's own flag, since the fix-status panel that
    // shows it hides while the worker is out of the bay.
    if (bay->IsWorking()) {
        WorkStage(manager, *bay, worker);
        return;
    }
    paintCircuit_ = false;

    std::vector<ParkingLot*> lots;
    for (const engine::Ref<ParkingLot>& lot : lots_)
        if (lot) lots.push_back(lot.get());
    // The purse the money label counts up to: the label's running figure would move the
    // purchases by frames.
    const int money = manager.money();
    // The finished car comes back out of the bay in a moment (its stage marker shows): wait.
    if (bay->CurrentCar() && bay->IsCurrentCarFinished() && bay->CurrentWaitingCar() &&
        !bay->CurrentWaitingCar()->IsReturnedToOwner()) {
        SetDoing("waiting for the finished car");
        Stand();
        return;
    }
    // A lot for sale that the purse pays in full: stand in it until it is ours. (Standing in one
    // the purse cannot pay would hold the bot there, so it buys only what it can pay.)
    // The flags and price the lot's sign shows (locked, for sale with the price left, gone).
    for (ParkingLot* lot : lots) {
        const bool affordable = !lot->IsLocked() && !lot->IsPurchased() &&
                                lot->RemainingPrice() > 0 && money >= lot->RemainingPrice();
        if (affordable) {
            SetDoing(std::string("buying ").append(lot->gameObject().name()));
            WalkTo(me, Flat(lot->transform().position()), 0.6f);
            return;
        }
    }
    // The bay's next level.
    // The level and price the upgrade button shows; it shows only once the spot is reached.
    if (bay->Level() < GarageRoom::kMaxLevel &&
        manager.CanBuy(bay->Level() * GarageManager::kUpgradePricePerLevel)) {
        SetDoing("upgrading the bay");
        // The bay's upgrade spot shows the manager's upgrade button.
        engine::GameObject* button = Registered(&manager, "btnUpgrade");
        engine::UiButton* upgrade = button ? button->GetComponent<engine::UiButton>() : nullptr;
        if (upgrade && Shown(button)) {
            Stand();
            Tap(upgrade);
        } else {
            WalkTo(me, Registered(bay, "objUpgrade"), 0.4f);
        }
        return;
    }
    // A deal on offer: the nearest owner, kept until its deal is no longer on offer (two owners
    // about as far away would otherwise take turns and hold the worker between them).
    // On offer: the owner waits with his job's icons over his head.
    CarDeal* offer = chosenDeal_.get();
    if (!offer || !offer->IsOnOffer() || !offer->CarOwner) {
        offer = nullptr;
        float offerDistance = 0.0f;
        const glm::vec2 at = Flat(me.transform().position());
        for (ParkingLot* lot : lots) {
            CarDeal* deal = lot->CurrentDeal.get();
            if (!deal || !deal->IsOnOffer() || !deal->CarOwner) continue;
            const float d = glm::length(Flat(deal->CarOwner->transform().position()) - at);
            if (!offer || d < offerDistance) {
                offer = deal;
                offerDistance = d;
            }
        }
        chosenDeal_ = offer;
    }
    if (offer) {
        SetDoing(std::string("taking a deal at ")
                     .append(offer->ParkingLot ? offer->ParkingLot->gameObject().name() : "a lot"));
        // The owner's talk zone shows the job on walking into it.
        WalkInto(me, &offer->CarOwner->gameObject(),
                 offer->ParkingLot ? &offer->ParkingLot->gameObject() : nullptr, 1.0f);
        // The panel shows this owner's job (it opens as he is reached).
        JobRequestPanel* panel = manager.JobRequestPanel();
        if (panel && panel->CarDeal().get() == offer) Tap(ButtonCalling(panel, "AcceptJob"));
        return;
    }
    // Nothing to do: wait in front of the garage.
    SetDoing("waiting for a car");
    const engine::Transform& bt = bay->transform();
    const glm::vec2 front = Flat(bt.position()) + Flat(bt.forward()) * 6.0f;
    WalkTo(me, front, 1.0f);
}

void AutoplayBot::WorkStage(GarageManager& manager, GarageRoom& bay, GarageCharacter& worker) {
    engine::GameObject& me = worker.gameObject();
    engine::GameObject* car = bay.CurrentCar();
    garage::ChoicePanel* choice = manager.ChoicePanel();
    const glm::vec2 at = Flat(me.transform().position());
    // The stage under way, as the bay shows it: the tools it puts out for that stage (the
    // repair tools go once the hammer is in hand), the choice panel for a body part.
    engine::GameObject* repairTools = Registered(&bay, "parentRepairTools");
    engine::GameObject* paintTools = Registered(&bay, "parentPaintTools");
    engine::GameObject* wheelTools = Registered(&bay, "parentPutWheelTools");
    // What the worker holds (IsHolding...) shows in his hand.
    const bool repairing = Shown(repairTools) || worker.IsHoldingHammer();
    const bool painting = !repairing && Shown(paintTools);
    if (!painting) paintCircuit_ = false;

    if (repairing) {
        if (!worker.IsHoldingHammer()) {
            SetDoing("fetching the hammer");
            WalkTo(me, Registered(&bay, "targetHammer"), 0.6f);
            return;
        }
        std::vector<engine::GameObject*> dents;
        if (car)
            for (engine::Transform* t : car->transform().children()) {
                const auto* dent = t->gameObject().GetComponent<DeformPoint>();
                // A dent still shows on the body.
                if (dent && dent->IsDeformActive()) dents.push_back(&t->gameObject());
            }
        SetDoing("hammering a dent");
        WalkTo(me, Nearest(dents, at), 0.9f);
        return;
    }
    if (painting) {
        engine::GameObject* spot = Registered(&bay, "targetPaint");
        // The paint counter shows from the moment a colour is chosen.
        if (!Shown(Registered(&bay, "canvasPaintCounter"))) {
            paintCircuit_ = false;
            SetDoing("choosing a colour");
            if (WalkTo(me, spot, 0.3f)) Tap(ButtonCalling(choice, "OnChoiceClick", 0));
            return;
        }
        // Round the car from mark to mark on the floor, in the order they stand round it.
        std::vector<engine::GameObject*> marks;
        for (engine::Transform* t : paintTools->transform().children())
            if (&t->gameObject() != spot && ShowsFloorMark(t->gameObject()))
                marks.push_back(&t->gameObject());
        if (marks.empty() || !car) {
            Stand();
            return;
        }
        const glm::vec2 middle = Flat(car->transform().position());
        std::sort(marks.begin(), marks.end(), [&](engine::GameObject* a, engine::GameObject* b) {
            const glm::vec2 da = Flat(a->transform().position()) - middle;
            const glm::vec2 db = Flat(b->transform().position()) - middle;
            return std::atan2(da.y, da.x) < std::atan2(db.y, db.x);
        });
        if (!paintCircuit_) {
            paintCircuit_ = true;
            paintMark_ = static_cast<std::size_t>(
                std::find(marks.begin(), marks.end(), Nearest(marks, at)) - marks.begin());
        }
        SetDoing("spraying");
        if (WalkTo(me, marks[paintMark_ % marks.size()], 0.35f))
            paintMark_ = (paintMark_ + 1) % marks.size();
        return;
    }
    if (Shown(wheelTools)) {
        if (!worker.IsHoldingWheel()) {
            std::vector<engine::GameObject*> pickUps;
            for (engine::Transform* t : wheelTools->transform().children()) {
                const auto* point = t->gameObject().GetComponent<InteractablePoint>();
                if (point && point->CurrentFix == Upgrades::Wheels && !point->IsWheelEndPoint &&
                    Shown(&t->gameObject()))
                    pickUps.push_back(&t->gameObject());
            }
            SetDoing("fetching a wheel");
            WalkTo(me, Nearest(pickUps, at), 0.5f);
            return;
        }
        // The slots marked for the player: the bay marks the empty ones only.
        std::vector<engine::GameObject*> slots;
        if (const WaitingCar* waiting = bay.CurrentWaitingCar())
            for (std::size_t i = 0; i < waiting->wheelTargets.size() && i < 4; ++i) {
                const WheelTarget* target = waiting->wheelTargets[i].get();
                if (target && Shown(target->targetPlayer.get()))
                    slots.push_back(&target->gameObject());
            }
        SetDoing("fitting a wheel");
        WalkInto(me, Nearest(slots, at), car, 0.4f);
        return;
    }
    // A body part: take the first one offered, carry it to its slot.
    if (worker.IsHoldingPart()) {
        std::vector<engine::GameObject*> slots;
        if (car)
            for (engine::Transform* t : car->transform().children()) {
                const auto* slot = t->gameObject().GetComponent<TriggerInfo>();
                if (slot && WheelIndex(slot->ColliderType) < 0) slots.push_back(&t->gameObject());
            }
        SetDoing("fitting a part");
        WalkInto(me, Nearest(slots, at), car, 0.4f);
        return;
    }
    SetDoing("choosing a part");
    Stand();
    Tap(ButtonCalling(choice, "OnChoiceClick", 0));
}

}  // namespace garage
