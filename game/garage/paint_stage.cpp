/*
 * Runs a bay's painting stage, from the choice of colour to the finished material on the car.
 * OnPaintSpotEntered offers colours, OnColorChosen fixes the channel to count and starts the
 * worker, FixedUpdate measures coverage and schedules the end, and OnScheduledEnd swaps the
 * material and finishes the stage. Until colorChosen is set the spot opens the panel; afterwards
 * coverage is counted instead. The bay's objects and callbacks come in with each call through
 * BayContext.
 */
#include "game/garage/paint_stage.h"

#include <algorithm>
#include <memory>

#include "engine/render/mesh_renderer.h"
#include "game/garage/spray_paint_colors.h"

namespace garage {
namespace {

// The colour last set on the worker's spray; None without one.
PaintColor SprayedColor(const BayContext& bay) {
    const GarageCharacter* worker = bay.worker.get();
    const SprayPaintColors* spray = worker ? worker->sprayPaintColors.get() : nullptr;
    return spray ? spray->SelectedColor() : PaintColor::None;
}

// The paint counter's channel a count type reads (alpha for values that name none).
engine::PaintChannel CountedChannel(CountRGBA count) {
    switch (count) {
        case CountRGBA::CountR:
            return engine::PaintChannel::R;
        case CountRGBA::CountG:
            return engine::PaintChannel::G;
        case CountRGBA::CountB:
            return engine::PaintChannel::B;
        default:
            return engine::PaintChannel::A;
    }
}

}  // namespace

// Enter does not reset colorChosen, so this must run before another colour can be chosen;
// otherwise the panel stays shut and the old channel goes on being counted.
void PaintStage::Clear(const BayContext&) { colorChosen = false; }

void PaintStage::Enter(const BayContext& bay) {
    // A car before may have left its flag set; this car's coverage must count.
    endCalled = false;
    engine::SetActive(bay.parentPaintTools, true);
    ShowTarget(bay.targetPaint, true);
    engine::PlayIfSet(bay.feedbackShowPaintCanvas);
}

void PaintStage::Leave(const BayContext& bay) { engine::PlayIfSet(bay.feedbackHidePaintCanvas); }

void PaintStage::OnPaintSpotEntered(const BayContext& bay) {
    if (colorChosen) return;
    colorsOffered.clear();
    if (const CarInfo* info = bay.car.get()) {
        // The bay's level limits the choice: level 2 offers the first two of three colours, and
        // level 3 with a two-colour car offers both. The clamp comes before the cast because a
        // negative level would turn into a huge size.
        const std::size_t offered = std::min(info->paintColors.size(),
                                             static_cast<std::size_t>(std::clamp(bay.level, 0, 3)));
        colorsOffered.assign(info->paintColors.begin(),
                             info->paintColors.begin() + static_cast<std::ptrdiff_t>(offered));
    }
    // Without a car the panel is given an empty list.
    if (bay.choicePanel) bay.choicePanel->ShowColorChoice(colorsOffered);
}

// Takes the colour from the worker's spray, so the spray must be set before this is called.
void PaintStage::OnColorChosen(const BayContext& bay) {
    // Only blue is counted in the blue channel; red, yellow and no colour at all use the red one.
    countType = SprayedColor(bay) == PaintColor::Blue ? CountRGBA::CountB : CountRGBA::CountR;
    // Image and text get the channel FixedUpdate counts, so what the player sees agrees with the
    // test that ends the stage.
    if (bay.paintCounterImage) bay.paintCounterImage->channel = CountedChannel(countType);
    if (bay.paintCounterText) bay.paintCounterText->channel = CountedChannel(countType);
    engine::SetActive(bay.canvasPaintCounter, true);
    colorChosen = true;
    ShowTarget(bay.targetPaint, false);
    if (GarageCharacter* worker = bay.worker.get()) worker->StartFix(Upgrades::Paint);
}

void PaintStage::OnPaintStart(const BayContext& bay) {
    ShowTarget(bay.targetPaint, false);
    endCalled = false;
    engine::PlayIfSet(bay.feedbackPaint);
}

void PaintStage::FixedUpdate(const BayContext& bay) {
    if (!colorChosen) return;
    const engine::ChannelCounter* counter = bay.paintCounter.get();
    count = counter ? counter->Count(CountedChannel(countType)) : 0;
    // With no paint yet, or no counter, the stage cannot end, even for a car whose threshold is 0.
    if (count < 1) return;
    const int total = counter ? counter->total() : 0;
    // Coverage is a fraction, and totalPaintCount is compared with it as one: 1500 of 2000 gives
    // 0.75, which ends the stage at a threshold of 0.7 but not at 0.8.
    const float covered = total > 0 ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
    const CarInfo* info = bay.car.get();
    // A paint restart clears endCalled; the pending end stays the only one.
    if (!info || covered < info->totalPaintCount || endCalled || bay.endPending) return;
    engine::PlayIfSet(bay.feedbackOnPaintEnd);
    bay.scheduleEnd();
    endCalled = true;
}

void PaintStage::OnScheduledEnd(const BayContext& bay) {
    // The colour is read from the spray again here, not remembered from the choice, so the spray
    // must keep it until the end.
    const PaintColor color = SprayedColor(bay);
    if (CarInfo* info = bay.car.get()) {
        // Red is also the fallback when no colour is set.
        const std::shared_ptr<engine::Material>& material =
            color == PaintColor::Yellow ? info->materialYellow
            : color == PaintColor::Blue ? info->materialBlue
                                        : info->materialRed;
        // A car without that material keeps its own rather than turning the default grey.
        engine::GameObject* body = info->body.get();
        engine::MeshRenderer* renderer =
            body ? body->GetComponent<engine::MeshRenderer>() : nullptr;
        if (renderer && material) {
            // A renderer with no materials gets one slot first, as slot 0 must exist before it is
            // written; further slots stay as they are.
            if (renderer->materials.empty()) renderer->materials.resize(1);
            renderer->materials[0] = material;
        }
    }
    // Called even when there was no car, renderer or material to change, so the stage still
    // finishes.
    bay.finishStage();
}

}  // namespace garage
