#include "game/garage/controls_hint.h"

#include "engine/input/input.h"
#include "engine/input/move_input.h"

namespace garage {
namespace {

constexpr engine::Key kMoveKeys[] = {engine::Key::W,    engine::Key::A,    engine::Key::S,
                                     engine::Key::D,    engine::Key::Up,   engine::Key::Down,
                                     engine::Key::Left, engine::Key::Right};

}  // namespace

void ControlsHint::Start() {
    if (const engine::UiLabel* line = label.get()) ownText_ = line->text;
}

void ControlsHint::Update() {
    const engine::Input& input = engine::Input::Of(scene());
    const engine::MoveInput& move = engine::MoveInput::Of(scene());
    const bool fingerDrag = move.dragging() && !move.DragOwnedBy(engine::kMousePointer);
    if (!input.touches().empty() || fingerDrag) {
        device_ = Device::Touch;
    } else {
        bool keys =
            move.DragOwnedBy(engine::kMousePointer) ||
            (input.GetMouseButtonDown(engine::MouseButton::Left) && !input.mouseFromTouch());
        for (engine::Key key : kMoveKeys) keys = keys || input.GetKey(key);
        if (keys) device_ = Device::Keys;
    }

    engine::UiLabel* line = label.get();
    if (done_ || !line) return;
    const bool shown = line->gameObject().activeInHierarchy();
    if (shown) seen_ = true;
    if (seen_ && !shown) {
        done_ = true;
        line->text = ownText_;
        return;
    }
    const std::string& words = device_ == Device::Touch  ? touchText
                               : device_ == Device::Keys ? keysText
                                                         : bothText;
    line->text = ownText_ + "\n" + words;
}

void ControlsHint::Reflect(engine::TypeBuilder<ControlsHint>& r) {
    r.Field("label", &ControlsHint::label).Required();
    r.Field("keysText", &ControlsHint::keysText);
    r.Field("touchText", &ControlsHint::touchText);
    r.Field("bothText", &ControlsHint::bothText);
    r.Property("done", &ControlsHint::done);
}

}  // namespace garage
