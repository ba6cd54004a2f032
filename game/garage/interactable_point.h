#pragma once
// A spot in a bay that starts one kind of fix on the worker who walks into it, or, as a wheel
// end point, takes the wheel the main character carries. Its behaviour comes with the garage
// bay; until then touching it does nothing.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/upgrades.h"

namespace garage {

class InteractablePoint : public engine::Component {
public:
    Upgrades CurrentFix = Upgrades::None;  ///< the fix this point starts
    bool IsWheelEndPoint = false;          ///< takes a carried wheel instead of starting a fix

    void OnCollisionWithMainCharacter() {}
    void OnCollisionWithAICharacter() {}

    static void Reflect(auto& r) {
        r.Field("CurrentFix", &InteractablePoint::CurrentFix);
        r.Field("IsWheelEndPoint", &InteractablePoint::IsWheelEndPoint);
        r.Field("wheel", &InteractablePoint::wheel);
        r.Field("feedbackOnActivate", &InteractablePoint::feedbackOnActivate);
        r.Method("OnCollisionWithMainCharacter", &InteractablePoint::OnCollisionWithMainCharacter);
        r.Method("OnCollisionWithAICharacter", &InteractablePoint::OnCollisionWithAICharacter);
    }

private:
    engine::Ref<engine::GameObject> wheel;  ///< shown at a wheel end point when a wheel is put down
    engine::Ref<engine::FeedbackPlayer> feedbackOnActivate;  ///< optional
};

}  // namespace garage
