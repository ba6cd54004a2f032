#pragma once
// A spot in a bay that starts one kind of fix on the worker who walks into it, or, as a wheel
// end point, takes the wheel the main character carries. The scene calls its operations when a
// worker touches it; both act on the manager's focused bay. Main thread only.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/upgrades.h"

namespace garage {

class InteractablePoint : public engine::Component {
public:
    Upgrades CurrentFix = Upgrades::None;  ///< the fix this point starts
    bool IsWheelEndPoint = false;          ///< takes a carried wheel instead of starting a fix

    /// Starts CurrentFix on the main worker and plays feedbackOnActivate. A wheel end point
    /// instead takes the wheel the main worker holds: shows `wheel`, counts it on the focused
    /// bay, clears the worker's hands and finishes the bay's fix at exactly the fourth wheel. It
    /// does nothing while the worker holds no wheel or no bay is focused (the wheel stays held).
    void OnCollisionWithMainCharacter();
    /// Starts CurrentFix on the focused bay's AI worker and plays feedbackOnActivate, at a wheel
    /// end point too: only the main worker puts wheels down.
    void OnCollisionWithAICharacter();

    static void Reflect(auto& r) {
        r.Field("CurrentFix", &InteractablePoint::CurrentFix);
        r.Field("IsWheelEndPoint", &InteractablePoint::IsWheelEndPoint);
        r.Field("wheel", &InteractablePoint::wheel);
        r.Field("feedbackOnActivate", &InteractablePoint::feedbackOnActivate);
        r.Method("OnCollisionWithMainCharacter", &InteractablePoint::OnCollisionWithMainCharacter);
        r.Method("OnCollisionWithAICharacter", &InteractablePoint::OnCollisionWithAICharacter);
    }

private:
    void PlayFeedback();

    engine::Ref<engine::GameObject> wheel;  ///< shown at a wheel end point when a wheel is put down
    engine::Ref<engine::FeedbackPlayer> feedbackOnActivate;  ///< optional
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::InteractablePoint);
