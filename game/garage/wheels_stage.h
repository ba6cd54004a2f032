#pragma once
// The wheels stage: the worker and the AI co-worker fetch wheels from the bay's pick-ups, the
// car's slot markers show the grabber the empty slots, and each slot takes one wheel; the
// fourth ends the stage.

#include <array>
#include <vector>

#include "game/garage/bay_stage.h"

namespace garage {

class WheelsStage : public BayStage {
public:
    /// Wheels counted in this stage (the latest one, once it ended).
    int Count() const { return count; }
    /// Counts wheels fitted another way (a pick-up's end point).
    void SetCount(int wheels) { count = wheels; }
    /// Per wheel slot, by wheel PartType: a wheel is fitted.
    std::vector<bool> Fitted() const { return std::vector<bool>(fitted.begin(), fitted.end()); }
    /// Whether a wheel was fitted in that slot; false for other values.
    bool IsFitted(PartType wheel) const;

    /// Puts every wheel pick-up back.
    void Clear(const BayContext& bay) override;
    void Enter(const BayContext& bay) override;
    void Leave(const BayContext& bay) override;
    /// The co-worker lets go of a wheel he still carries, which would otherwise be fitted to
    /// the next car without being fetched, and every slot marker goes.
    void Done(const BayContext& bay) override;
    /// Fits the wheel `fitter` carries in `slot`: marks and counts it, hides the fitter's kind
    /// of markers and the other kind's over that slot, turns the pick-up indicators back on and
    /// empties the fitter's hands. Refused for a fitter without a wheel, a value outside the
    /// four slots or a slot already fitted.
    bool FitWheel(const BayContext& bay, PartType slot, GarageCharacter& fitter) override;
    /// Shows the grabber's markers over the empty slots; the player's grab also turns the
    /// pick-up indicators off.
    void OnWheelGrabbed(const BayContext& bay, bool byPlayer) override;

private:
    void ShowPickupTargets(const BayContext& bay, bool shown) const;

    /// The slot of `wheel` in `fitted`, or null for a value outside the four wheels.
    bool* SlotOf(PartType wheel);
    const bool* SlotOf(PartType wheel) const;

    int count = 0;
    // One flag per slot, never resized: nothing outside the stage can shorten it.
    std::array<bool, kWheelSlots> fitted{};
};

}  // namespace garage
