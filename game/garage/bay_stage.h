#pragma once
// One stage of the bay's work on a car (repair, paint, wheels, a body part): what it sets up on
// entering, the work events it takes, and what it puts away when it ends. The bay keeps one of
// each kind for its whole life, so a stage's counts stay readable after it ends, and passes it
// everything it needs in a BayContext on every call.

#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/paint/channel_counter.h"
#include "engine/paint/channel_counter_fill.h"
#include "engine/paint/channel_counter_text.h"
#include "engine/scene/game_object.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/business/waiting_car.h"
#include "game/data/car_info.h"
#include "game/data/part_info.h"
#include "game/data/part_type.h"
#include "game/garage/choice_panel.h"
#include "game/garage/garage_character.h"

namespace garage {

/// What a stage works with, filled by the bay for each call. The references are the bay's own
/// fields, so they follow the bay's state while the call runs; any target may be unset.
struct BayContext {
    // The car in the bay.
    const engine::Ref<CarInfo>& car;
    const engine::Ref<WaitingCar>& waitingCar;
    const engine::Ref<engine::ChannelCounter>& paintCounter;
    int level;
    // The manager's worker and panel, and the bay's co-worker.
    engine::Ref<GarageCharacter> worker;
    ChoicePanel* choicePanel;
    const engine::Ref<GarageCharacter>& aiWorker;

    // The bay's tools, markers and displays.
    const engine::Ref<engine::GameObject>& parentRepairTools;
    const engine::Ref<engine::GameObject>& parentPaintTools;
    const engine::Ref<engine::GameObject>& parentPutWheelTools;
    const engine::Ref<engine::OffscreenIndicator>& targetHammer;
    const engine::Ref<engine::OffscreenIndicator>& targetPaint;
    const std::vector<engine::Ref<engine::OffscreenIndicator>>& targetsWheels;
    const engine::Ref<engine::GameObject>& canvasPaintCounter;
    const engine::Ref<engine::ChannelCounterFill>& paintCounterImage;
    const engine::Ref<engine::ChannelCounterText>& paintCounterText;

    // The bay's feedback.
    const engine::Ref<engine::FeedbackPlayer>& feedbackWheelStart;
    const engine::Ref<engine::FeedbackPlayer>& feedbackPaint;
    const engine::Ref<engine::FeedbackPlayer>& feedbackOnPaintEnd;
    const engine::Ref<engine::FeedbackPlayer>& feedbackPutWheel;
    const engine::Ref<engine::FeedbackPlayer>& feedbackShowPaintCanvas;
    const engine::Ref<engine::FeedbackPlayer>& feedbackHidePaintCanvas;
    const engine::Ref<engine::FeedbackPlayer>& feedbackShowWheelsCanvas;
    const engine::Ref<engine::FeedbackPlayer>& feedbackHideWheelsCanvas;
    const engine::Ref<engine::FeedbackPlayer>& feedbackShowRepairCanvas;
    const engine::Ref<engine::FeedbackPlayer>& feedbackHideRepairCanvas;

    /// Ends the stage and moves the bay on (the bay's FinishCurrentFix).
    std::function<void()> finishStage;
    /// Schedules the bay's delayed stage end; OnScheduledEnd reaches the current stage then.
    std::function<void()> scheduleEnd;
    /// A scheduled end is on its way.
    const bool& endPending;
};

/// Shows or hides an optional marker.
inline void ShowTarget(const engine::Ref<engine::OffscreenIndicator>& target, bool shown) {
    if (engine::OffscreenIndicator* t = target.get()) t->SetEnabled(shown);
}

class BayStage {
public:
    virtual ~BayStage() = default;

    /// The bay was cleared (every stage change, a finished car): this visit's choices go.
    virtual void Clear(const BayContext&) {}
    /// Sets the bay up for this stage, just after it was cleared.
    virtual void Enter(const BayContext&) {}
    /// The stage ended: its displays go. The bay then empties the worker's hands and calls Done.
    virtual void Leave(const BayContext&) {}
    /// After the worker's hands were emptied: whatever else the stage handed out is taken back.
    virtual void Done(const BayContext&) {}

    // Work, sent to the current stage only. The bay checks first that a car is worked on,
    // except for a part, which only a part stage's offer accepts.
    virtual bool FitWheel(const BayContext&, PartType, GarageCharacter&) { return false; }
    virtual bool RepairDent(const BayContext&) { return false; }
    virtual void OnPaintSpotEntered(const BayContext&) {}
    virtual void FitPart(const BayContext&, const PartInfo&) {}
    /// Every physics step of the focused bay while its car is in and not finished.
    virtual void FixedUpdate(const BayContext&) {}
    /// The end scheduled through scheduleEnd arrived while a car is worked on.
    virtual void OnScheduledEnd(const BayContext&) {}

    // Events sent to every stage, current or not: the workers and the choice panel raise them
    // whatever the bay is doing, and each stage answers those of its own work.
    virtual void OnHammerGrabbed(const BayContext&) {}
    virtual void OnColorChosen(const BayContext&) {}
    virtual void OnPaintStart(const BayContext&) {}
    virtual void OnWheelGrabbed(const BayContext&, bool /*byPlayer*/) {}
};

}  // namespace garage
