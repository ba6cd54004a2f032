#pragma once
// The marker over one wheel slot of a waiting car, with a part for the player and one for the
// AI co-worker. Its behaviour comes with the waiting cars.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace garage {

class WheelTarget : public engine::Component {
public:
    engine::Ref<engine::GameObject> parentTarget;  ///< the whole marker
    engine::Ref<engine::GameObject> targetAi;
    engine::Ref<engine::GameObject> targetPlayer;

    void ShowPlayerTarget() {}
    void HidePlayerTarget() {}
    void ShowAITarget() {}
    void HideAITarget() {}
    void PlaceWheel() {}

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
};

}  // namespace garage
