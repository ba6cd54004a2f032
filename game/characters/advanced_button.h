#pragma once
// Turns the press and release of an on-screen button into a tap or a hold: a short press raises
// OnTap on release; a press that lasts past tapThreshold raises OnHoldStart while still pressed
// and OnHoldRelease on release. Its behaviour comes with the controls; until then presses raise
// nothing.

#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace garage {

class AdvancedButton : public engine::Component {
public:
    engine::SceneEvent<> OnTap;
    engine::SceneEvent<> OnHoldStart;
    engine::SceneEvent<> OnHoldRelease;

    void OnPointerDown() {}
    void OnPointerExit() {}
    bool IsPressing() const { return isPressing; }

    static void Reflect(auto& r) {
        r.Field("tapThreshold", &AdvancedButton::tapThreshold);
        r.Field("OnTap", &AdvancedButton::OnTap);
        r.Field("OnHoldStart", &AdvancedButton::OnHoldStart);
        r.Field("OnHoldRelease", &AdvancedButton::OnHoldRelease);
        r.Field("clickStartTime", &AdvancedButton::clickStartTime);
        r.Field("isHold", &AdvancedButton::isHold);
        r.Property("IsPressing", &AdvancedButton::IsPressing);
        r.Method("OnPointerDown", &AdvancedButton::OnPointerDown);
        r.Method("OnPointerExit", &AdvancedButton::OnPointerExit);
    }

private:
    float tapThreshold = 0.2f;    ///< seconds of pressing from which a press is a hold
    float clickStartTime = 0.0f;  ///< game clock at the last press
    bool isHold = true;           ///< the current or last press became a hold
    bool isPressing = false;
};

}  // namespace garage
