#pragma once
// Stands in for bay tools that do not exist yet (the paint toolkit): ends the stages it is given
// after secondsPerStage seconds, so that a whole deal can be played from lot to payout. Put it
// on the bay's object (or point `bay` at one); a label, if given, shows the stage and the
// seconds left while it times one and is hidden otherwise. Main thread only.

#include <cstddef>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_label.h"
#include "game/garage/garage_room.h"

namespace garage {

class BayStandIn : public engine::Component {
public:
    engine::Ref<GarageRoom> bay;  ///< none: the GarageRoom on this object
    /// Seconds each stage takes; 0, negative or not a number ends a stage on the next frame.
    float secondsPerStage = 3.0f;
    engine::Ref<engine::UiLabel> label;  ///< optional: "Paint 2s"
    /// The stages it ends; empty: every stage.
    std::vector<Upgrades> stages;

    void Start() override;
    void Update() override;

    static void Reflect(auto& r) {
        r.Field("bay", &BayStandIn::bay);
        r.Field("secondsPerStage", &BayStandIn::secondsPerStage);
        r.Field("label", &BayStandIn::label);
        r.Field("stages", &BayStandIn::stages);
    }

private:
    void ShowLabel(bool shown);

    // The stage being timed: the car and how many stages it had done when timing began.
    engine::Ref<engine::GameObject> timedCar;
    std::size_t timedStage = 0;
    double stageStart = 0.0;
};

}  // namespace garage
