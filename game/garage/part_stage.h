#pragma once
// A body-part stage (front bumper, back bumper, spoiler: they differ only by the car's list of
// variants and how many the choice panel offers): the panel offers the car's variants, and the
// carried part whose Id matches one fits it.

#include <cstddef>
#include <vector>

#include "game/garage/bay_stage.h"

namespace garage {

class PartStage : public BayStage {
public:
    using Variants = std::vector<engine::Ref<PartInfo>> CarInfo::*;

    /// `variants` is the car's list for this kind of part; the panel offers its first `offered`.
    PartStage(Variants variants, std::size_t offered) : variants(variants), offered(offered) {}

    /// The car's variants while the stage is under way; empty otherwise.
    const std::vector<engine::Ref<PartInfo>>& Offered() const { return current; }

    void Clear(const BayContext& bay) override;
    void Enter(const BayContext& bay) override;
    /// A variant with the carried part's Id shows, the worker lets go and the stage ends;
    /// otherwise the part stays in the worker's hand.
    void FitPart(const BayContext& bay, const PartInfo& carried) override;

private:
    Variants variants;
    std::size_t offered;
    std::vector<engine::Ref<PartInfo>> current;
};

}  // namespace garage
