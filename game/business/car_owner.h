#pragma once
// The owner figure of a deal: treatment icons above its head, an off-screen marker until the
// deal is accepted, the job request panel when the player meets it. Its behaviour comes with
// the deals.

#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/data/upgrades.h"

namespace garage {

class CarDeal;

class CarOwner : public engine::Component {
public:
    engine::Ref<engine::GameObject> imgRepair;
    engine::Ref<engine::GameObject> imgWheels;
    engine::Ref<engine::GameObject> imgPaint;
    engine::Ref<engine::OffscreenIndicator> target;
    engine::Ref<engine::FeedbackPlayer> feedbackOnCarApprove;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnCarReturned;
    engine::Ref<garage::CarDeal> CarDeal;

    void Init(std::vector<Upgrades> treatments) { (void)treatments; }
    void OnDealApprove() {}
    void OnInteractionWithPlayerStart() {}
    void OnInteractionWithPlayerEnd() {}
    void OnCarReturned() {}

    static void Reflect(engine::TypeBuilder<CarOwner>& r);
};

}  // namespace garage
