#pragma once
// The marker over one wheel slot of a waiting car, with a part for the player and one for the
// AI co-worker. The bay shows the part of whoever grabbed a wheel over every empty slot and
// hides them when a wheel is fitted. A part that is not set is skipped.

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class WheelTarget : public engine::Component {
public:
    engine::Ref<engine::GameObject> parentTarget;  ///< the whole marker
    engine::Ref<engine::GameObject> targetAi;
    engine::Ref<engine::GameObject> targetPlayer;

    void ShowPlayerTarget() { SetShown(targetPlayer, true); }
    void HidePlayerTarget() { SetShown(targetPlayer, false); }
    void ShowAITarget() { SetShown(targetAi, true); }
    void HideAITarget() { SetShown(targetAi, false); }
    /// Hides the whole marker (for the scene's bindings; no game code calls it).
    void PlaceWheel() { SetShown(parentTarget, false); }

    static void Reflect(auto& r) {
        r.Field("parentTarget", &WheelTarget::parentTarget);
        r.Field("targetAi", &WheelTarget::targetAi);
        r.Field("targetPlayer", &WheelTarget::targetPlayer);
        r.Method("ShowPlayerTarget", &WheelTarget::ShowPlayerTarget);
        r.Method("HidePlayerTarget", &WheelTarget::HidePlayerTarget);
        r.Method("ShowAITarget", &WheelTarget::ShowAITarget);
        r.Method("HideAITarget", &WheelTarget::HideAITarget);
        r.Method("PlaceWheel", &WheelTarget::PlaceWheel);
    }

private:
    static void SetShown(const engine::Ref<engine::GameObject>& part, bool shown) {
        if (engine::GameObject* object = part.get()) object->SetActive(shown);
    }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::WheelTarget);
