#pragma once
// The paint stage: at the paint spot the worker is offered the car's colours that the bay's
// level allows, the chosen colour's channel of the car's paint counter is counted every physics
// step, and once enough of the body is covered the stage's end is scheduled once; at that end
// the body takes the sprayed colour's material.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/reflect/json_codec.h"
#include "game/data/paint_color.h"
#include "game/garage/bay_stage.h"

namespace garage {

/// The channel of the car's paint counter that a stage counts.
enum class CountRGBA : std::int32_t { CountA = 0, CountR = 1, CountG = 2, CountB = 3 };

inline constexpr engine::EnumEntry<CountRGBA> kCountRGBANames[] = {
    {"CountA", CountRGBA::CountA},
    {"CountR", CountRGBA::CountR},
    {"CountG", CountRGBA::CountG},
    {"CountB", CountRGBA::CountB},
};
constexpr std::span<const engine::EnumEntry<CountRGBA>> EnumEntries(CountRGBA) {
    return kCountRGBANames;
}

class PaintStage : public BayStage {
public:
    CountRGBA CountType() const { return countType; }
    bool IsColorChosen() const { return colorChosen; }
    /// The colours offered at the latest visit of the paint spot.
    const std::vector<PaintColor>& ColorsOffered() const { return colorsOffered; }
    /// The counted channel's count at the latest counting step.
    int Count() const { return count; }
    /// The end was scheduled for the coverage reached, and no paint start came since.
    bool EndCalled() const { return endCalled; }

    void Clear(const BayContext& bay) override;
    void Enter(const BayContext& bay) override;
    void Leave(const BayContext& bay) override;
    /// Offers the colours, once per visit of the stage (none after a choice).
    void OnPaintSpotEntered(const BayContext& bay) override;
    void FixedUpdate(const BayContext& bay) override;
    /// The body takes the material of the sprayed colour and the stage ends.
    void OnScheduledEnd(const BayContext& bay) override;
    /// The colour set on the worker's spray is counted (blue on blue, any other on red), the
    /// progress shows and the worker starts painting; in any stage, as the panel decides.
    void OnColorChosen(const BayContext& bay) override;
    void OnPaintStart(const BayContext& bay) override;

private:
    CountRGBA countType = CountRGBA::CountR;
    bool colorChosen = false;
    std::vector<PaintColor> colorsOffered;
    int count = 0;
    bool endCalled = false;
};

}  // namespace garage
