#pragma once
// The repair stage: the worker takes the hammer, the car's dents are marked, and each dent
// hammered out is counted until the last one swaps in the clean body.

#include "game/garage/bay_stage.h"

namespace garage {

class RepairStage : public BayStage {
public:
    /// Dents counted in this stage (the latest one, once it ended).
    int DentsRepaired() const { return dentsRepaired; }

    void Enter(const BayContext& bay) override;
    void Leave(const BayContext& bay) override;
    /// Counts one dent; at the car's last one the clean body shows and the stage ends (true).
    bool RepairDent(const BayContext& bay) override;
    /// The repair tools hide and the car's dents are marked, in any stage.
    void OnHammerGrabbed(const BayContext& bay) override;

private:
    int dentsRepaired = 0;
};

}  // namespace garage
