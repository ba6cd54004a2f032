#pragma once
// Turns the press and release of an on-screen button into a tap or a hold. Bind the button's
// pointer-down to OnPointerDown and its pointer-exit to OnPointerExit. A press becomes a hold
// when a frame during it sees tapThreshold seconds of game clock passed since the press: that
// frame raises OnHoldStart (once per press), and the release raises OnHoldRelease; a press
// released before then raises OnTap. A release reports the last press whatever happened since,
// so one with no press at all raises OnHoldRelease (isHold starts set).

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_event.h"

namespace garage {

class AdvancedButton : public engine::Component {
public:
    engine::SceneEvent<> OnTap;
    engine::SceneEvent<> OnHoldStart;
    engine::SceneEvent<> OnHoldRelease;

    void OnPointerDown();
    void OnPointerExit();
    bool IsPressing() const { return isPressing; }

    void Update() override;

    static void Reflect(auto& r) {
        r.Field("tapThreshold", &AdvancedButton::tapThreshold);
        r.Field("OnTap", &AdvancedButton::OnTap);
        r.Field("OnHoldStart", &AdvancedButton::OnHoldStart);
        r.Field("OnHoldRelease", &AdvancedButton::OnHoldRelease);
        r.Property("clickStartTime", &AdvancedButton::ClickStartTime);
        r.Field("isHold", &AdvancedButton::isHold).ReadOnly();
        r.Property("IsPressing", &AdvancedButton::IsPressing);
        r.Method("OnPointerDown", &AdvancedButton::OnPointerDown);
        r.Method("OnPointerExit", &AdvancedButton::OnPointerExit);
    }

private:
    // Kept in the clock's own precision: a float start drifts from the clock by more than a
    // frame's worth of comparisons late in a game.
    float ClickStartTime() const { return static_cast<float>(clickStartTime); }

    float tapThreshold = 0.2f;    ///< seconds of pressing from which a press is a hold
    double clickStartTime = 0.0;  ///< game clock at the last press
    bool isHold = true;           ///< the current or last press became a hold
    bool isPressing = false;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AdvancedButton);
