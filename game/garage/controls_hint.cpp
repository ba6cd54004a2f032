/*
 * Appends device-specific words to a label until it has been shown and then hidden. The label's
 * text is saved at the start, so each rewrite builds on that text instead of piling up lines.
 */
#include "game/garage/controls_hint.h"

namespace garage {
void ControlsHint::Start() {
    if (const engine::UiLabel* line = label.get()) ownText_ = line->text;
}

void ControlsHint::Update() {
    device_ = InputDevice::Of(scene()).Last(scene());

    engine::UiLabel* line = label.get();
    if (done_ || !line) return;
    const bool shown = line->gameObject().activeInHierarchy();
    if (shown) seen_ = true;
    // A label that has not appeared yet is hidden too, so hiding counts only after it was seen.
    if (seen_ && !shown) {
        done_ = true;
        line->text = ownText_;
        return;
    }
    // The line changes only with the device: no new text each frame.
    if (written_ && *written_ == device_) return;
    written_ = device_;
    line->text = ownText_ + "\n" + InputDevice::WordsFor(device_, keysText, touchText, bothText);
}

void ControlsHint::Reflect(engine::TypeBuilder<ControlsHint>& r) {
    r.Field("label", &ControlsHint::label).Required();
    r.Field("keysText", &ControlsHint::keysText);
    r.Field("touchText", &ControlsHint::touchText);
    r.Field("bothText", &ControlsHint::bothText);
    r.Property("done", &ControlsHint::done);
}

}  // namespace garage
