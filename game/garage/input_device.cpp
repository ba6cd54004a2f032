/*
 * Decides from a scene's input whether touch or keys were used last, and picks the matching words
 * for a hint. Of adds the system to the scene on first use. Last examines the input once per frame
 * and gives later callers in that frame the same answer; a frame without telling input leaves the
 * earlier answer standing.
 */
#include "game/garage/input_device.h"

#include "engine/input/input.h"
#include "engine/input/move_input.h"

namespace garage {
namespace {

constexpr engine::Key kDeviceMoveKeys[] = {engine::Key::W,    engine::Key::A,    engine::Key::S,
                                           engine::Key::D,    engine::Key::Up,   engine::Key::Down,
                                           engine::Key::Left, engine::Key::Right};

}  // namespace

InputDevice& InputDevice::Of(engine::Scene& scene) {
    if (InputDevice* device = scene.GetSystem<InputDevice>()) return *device;
    return scene.AddSystem<InputDevice>();
}

InputDevice::Kind InputDevice::Last(engine::Scene& scene) {
    // readFrame_ starts at UINT64_MAX, so the very first call does read the input, even in frame
    // 0.
    if (readFrame_ == scene.frameIndex()) return last_;
    readFrame_ = scene.frameIndex();
    const engine::Input& input = engine::Input::Of(scene);
    const engine::MoveInput& move = engine::MoveInput::Of(scene);
    const bool fingerDrag = move.dragging() && !move.DragOwnedBy(engine::kMousePointer);
    // Touch is tested first and returns at once, so it wins over a key held in the same frame.
    if (!input.touches().empty() || fingerDrag) {
        last_ = Kind::Touch;
        return last_;
    }
    // A click that comes from a touch is left out, or a tap would count as the mouse.
    bool keys = move.DragOwnedBy(engine::kMousePointer) ||
                (input.GetMouseButtonDown(engine::MouseButton::Left) && !input.mouseFromTouch());
    for (engine::Key key : kDeviceMoveKeys) keys = keys || input.GetKey(key);
    if (keys) last_ = Kind::Keys;
    return last_;
}

// Returns a reference to one of the arguments, so the caller's strings must outlive its use.
const std::string& InputDevice::WordsFor(Kind kind, const std::string& keys,
                                         const std::string& touch, const std::string& both) {
    if (kind == Kind::Touch) return touch;
    if (kind == Kind::Keys) return keys;
    return both.empty() ? touch : both;
}

}  // namespace garage
