#pragma once
// The guide line: when no step's own hint is up (the `quietWhile` objects), it says what is
// worth doing next (ChooseGuide: the next car's countdown, a lot for sale or the bay's upgrade
// the purse can pay, a purchase waiting for money, the finished car about to roll out) and
// moves its `pin` to the place meant. It also colours the lots' and the upgrade's prices by
// whether the purse can pay them. Presentation only: every operation still decides alone.
// Main thread only.

#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_label.h"
#include "game/business/parking_lot.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "game/garage/guide_choice.h"

namespace garage {

class GuideHint : public engine::Component {
public:
    engine::Ref<GarageManager> manager;
    engine::Ref<GarageRoom> bay;
    std::vector<engine::Ref<ParkingLot>> lots;  ///< in the manager's order
    engine::Ref<engine::UiLabel> label;         ///< shown only while it has something to say
    std::vector<engine::Ref<engine::GameObject>> quietWhile;  ///< the other hints and panels
    engine::Ref<engine::OffscreenIndicator> pin;  ///< moved to the place the line speaks of
    engine::Ref<engine::GameObject> upgradeSpot;
    engine::Ref<engine::GameObject> upgradeButton;
    engine::Ref<engine::UiLabel> upgradePrice;
    glm::vec4 affordableColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 tooDearColor{1.0f, 0.42f, 0.35f, 1.0f};
    float refusalSeconds = 3.0f;  ///< how long a refused Upgrade is answered

    /// Bind beside the upgrade button's own call: when the purse cannot pay the focused bay's
    /// next level, the line says so for refusalSeconds.
    void OnUpgradeClick();
    /// What the line shows now (also while hidden behind another hint).
    const Guide& guide() const { return guide_; }

    void Update() override;

    static void Reflect(engine::TypeBuilder<GuideHint>& r);

private:
    GuideFacts Facts() const;
    int UpgradePrice() const;
    void Apply(bool quiet);

    Guide guide_;
    float refusedUntil_ = -1.0f;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::GuideHint);
