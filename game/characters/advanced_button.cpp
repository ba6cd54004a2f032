/*
 * Pointer events open and close a press; Update alone promotes it to a hold.
 */
#include "game/characters/advanced_button.h"

namespace garage {

void AdvancedButton::OnPointerDown() {
    clickStartTime = time().time;
    isHold = false;
    isPressing = true;
}

void AdvancedButton::Update() {
    if (!isPressing || isHold) return;
    if (!engine::DurationReached(time().time - clickStartTime, tapThreshold)) return;
    isHold = true;
    OnHoldStart.Invoke();
}

void AdvancedButton::OnPointerExit() {
    if (isHold)
        OnHoldRelease.Invoke();
    else
        OnTap.Invoke();
    // Without this, Update would turn a finished tap into a hold.
    isPressing = false;
}

}  // namespace garage
