#pragma once
// The owner figure of a deal: treatment icons above its head, an off-screen marker from its
// start until the deal is accepted, the job request panel when the player meets it (never for
// a car already accepted), and a feedback when the car comes back. Main thread only.

#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/business/tag_row.h"
#include "game/data/upgrades.h"

namespace garage {

class CarDeal;

class CarOwner : public engine::Component {
public:
    engine::Ref<engine::GameObject> imgRepair;
    engine::Ref<engine::GameObject> imgWheels;
    engine::Ref<engine::GameObject> imgPaint;
    engine::Ref<engine::GameObject> imgSpoiler;  ///< optional, like the bumpers'
    engine::Ref<engine::GameObject> imgBumperFront;
    engine::Ref<engine::GameObject> imgBumperBack;
    engine::Ref<engine::OffscreenIndicator> target;
    engine::Ref<engine::FeedbackPlayer> feedbackOnCarApprove;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnCarReturned;
    engine::Ref<garage::CarDeal> CarDeal;

    /// Shows each icon exactly when `treatments` holds its treatment, the shown ones packed in
    /// the order Repair, Paint, Wheels, Spoiler, front and back bumper (TagRow).
    void Init(std::vector<Upgrades> treatments);
    /// Plays feedbackOnCarApprove (when set) and takes the marker off.
    void OnDealApprove();
    /// Opens the job request panel with this owner's deal, unless its car is approved or the
    /// deal is no longer on offer.
    void OnInteractionWithPlayerStart();
    /// Hides the job request panel when it shows this owner's deal; otherwise nothing.
    void OnInteractionWithPlayerEnd();
    /// Plays feedbackOnCarReturned, then the car's own return feedback.
    void OnCarReturned();

    void Start() override;

    static void Reflect(engine::TypeBuilder<CarOwner>& r);

private:
    TagRow tags_{8.0f};
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::CarOwner);
