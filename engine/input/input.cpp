/*
 * Turns SDL events into per-frame input state. FeedSdlEvent filters and scales an event, then
 * calls the same Press, Release and touch methods that code without SDL can call. Those keep a
 * lasting held state and separate edge bits, so a press and release between two frames both stay
 * visible until LateUpdate clears the edges. Touches also drive the left mouse button:
 * mouseFinger_ names the finger doing so now, while mouseFromTouch_ outlives the lift, so a tap's
 * release is not offered as a mouse pointer as well.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

Input& Input::Of(Scene& scene) {
    if (Input* input = scene.GetSystem<Input>()) return *input;
    return scene.AddSystem<Input>();
}

void Input::Press(Key key) {
    // Unknown stands for every unmapped scancode, so unrelated keys would share one bit if it were
    // recorded.
    if (key == Key::Unknown || held_.test(Index(key))) return;
    held_.set(Index(key));
    pressed_.set(Index(key));
}

void Input::Release(Key key) {
    if (key == Key::Unknown || !held_.test(Index(key))) return;
    held_.reset(Index(key));
    released_.set(Index(key));
}

// Sets the bits without looking at the held state; both callers first make sure the button is up,
// so no second press edge arises.
void Input::PressMouse(MouseButton button) {
    mouseHeld_.set(Index(button));
    mousePressed_.set(Index(button));
}

void Input::Press(MouseButton button) {
    if (mouseHeld_.test(Index(button))) return;
    // A real click takes the left button back from touch, making the mouse visible to FindPointer
    // and ForEachPointer again; other buttons leave that as it is.
    if (button == MouseButton::Left) mouseFromTouch_ = false;
    PressMouse(button);
}

void Input::Release(MouseButton button) {
    if (!mouseHeld_.test(Index(button))) return;
    mouseHeld_.reset(Index(button));
    mouseReleased_.set(Index(button));
}

Touch* Input::FindTouch(PointerId id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::TouchDown(PointerId id, const glm::vec2& position) {
    // This id is reserved: FindPointer would answer it with the mouse and never reach the finger.
    if (id == kMousePointer) return;
    if (Touch* touch = FindTouch(id)) {
        // Lifted and down again between two frames: one touch that never let go, as a key
        // pressed again before the frame saw it up would be.
        touch->ended = false;
        touch->position = position;
    } else {
        touches_.push_back({id, position, true, false});
    }
    // Only a free left button is taken, so a second finger, or one landing during a mouse press,
    // stays a plain touch. A finger that lifts does not hand the button to others already down;
    // the next TouchDown can claim it.
    if (!mouseFinger_ && !mouseHeld_.test(Index(MouseButton::Left))) {
        mouseFinger_ = id;
        mouseFromTouch_ = true;
        mousePosition_ = position;
        PressMouse(MouseButton::Left);
    }
}

void Input::TouchMove(PointerId id, const glm::vec2& position) {
    Touch* touch = FindTouch(id);
    if (!touch || touch->ended) return;
    touch->position = position;
    if (mouseFinger_ == id) mousePosition_ = position;
}

void Input::TouchUp(PointerId id, const glm::vec2& position) {
    Touch* touch = FindTouch(id);
    if (!touch || touch->ended) return;
    touch->position = position;
    touch->ended = true;
    if (mouseFinger_ == id) {
        mouseFinger_.reset();
        mousePosition_ = position;
        Release(MouseButton::Left);
    }
}

Pointer Input::MousePointer() const {
    const std::size_t left = Index(MouseButton::Left);
    return {kMousePointer, mousePosition_, mousePressed_.test(left), mouseHeld_.test(left),
            mouseReleased_.test(left)};
}

Pointer Input::TouchPointer(const Touch& touch) {
    // A tap within one frame has began and ended both set, which gives down and up true with held
    // false.
    return {touch.id, touch.position, touch.began, !touch.ended, touch.ended};
}

std::optional<Pointer> Input::FindPointer(PointerId id) const {
    if (id == kMousePointer) {
        // Stays empty after the finger has lifted too, until a left press from the mouse clears
        // the flag.
        if (mouseFromTouch_) return std::nullopt;
        return MousePointer();
    }
    for (const Touch& t : touches_)
        if (t.id == id) return TouchPointer(t);
    return std::nullopt;
}

void Input::ReleaseAll() {
    // Edges already raised this frame are kept, and so is mouseFromTouch_; only the lasting state
    // goes, so later moves and lifts of the forgotten fingers are ignored.
    held_.reset();
    mouseHeld_.reset();
    touches_.clear();
    mouseFinger_.reset();
}

void Input::LateUpdate(Scene& /*scene*/) {
    pressed_.reset();
    released_.reset();
    mousePressed_.reset();
    mouseReleased_.reset();
    scroll_ = glm::vec2(0.0f);
    std::erase_if(touches_, [](const Touch& t) { return t.ended; });
    for (Touch& t : touches_) t.began = false;
}

Key KeyFromScancode(int scancode) {
    // Works because Key lists the letters without gaps in SDL's order: the scancode for D is 3
    // past A, giving Key::A + 3, which is Key::D.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9, 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    // clang-format off
    switch (scancode) {
        // Zero's scancode follows 9, so stretching the digit range to cover it would give Num1 +
        // 9, which is Space.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        default: return Key::Unknown;
    }
    // clang-format on
}

namespace {

bool ButtonFromSdl(std::uint8_t sdlButton, MouseButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            out = MouseButton::Left;
            return true;
        case SDL_BUTTON_RIGHT:
            out = MouseButton::Right;
            return true;
        case SDL_BUTTON_MIDDLE:
            out = MouseButton::Middle;
            return true;
        default:
            return false;
    }
}

}  // namespace

void FeedSdlEvent(Input& input, const SDL_Event& event, float pixelScale, glm::vec2 windowSize) {
    MouseButton button{};
    // SDL copies a touch as mouse events and (when asked to) a mouse as touches; Input makes
    // its own mouse from the first finger, so only the originals count.
    const bool mouseFromTouch =
        (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
            ? event.button.which == SDL_TOUCH_MOUSEID
            : event.type == SDL_MOUSEMOTION && event.motion.which == SDL_TOUCH_MOUSEID;
    if (mouseFromTouch) return;
    const bool finger = event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION ||
                        event.type == SDL_FINGERUP;
    if (finger) {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || !(windowSize.x > 0.0f) ||
            !(windowSize.y > 0.0f))
            return;
        const PointerId id{event.tfinger.touchId, event.tfinger.fingerId};
        // A finger at x 0.5 in a window 800 wide with pixelScale 2 lands at 0.5 * 800 * 2 = 800
        // drawable pixels.
        const glm::vec2 at = glm::vec2(event.tfinger.x, event.tfinger.y) * windowSize * pixelScale;
        if (event.type == SDL_FINGERDOWN)
            input.TouchDown(id, at);
        else if (event.type == SDL_FINGERMOTION)
            input.TouchMove(id, at);
        else
            input.TouchUp(id, at);
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
            // Press alone drops repeats only while the key is held; after ReleaseAll, a repeat of
            // a key still down would count as a new press.
            if (!event.key.repeat) input.Press(KeyFromScancode(event.key.keysym.scancode));
            break;
        case SDL_KEYUP:
            input.Release(KeyFromScancode(event.key.keysym.scancode));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ButtonFromSdl(event.button.button, button)) input.Press(button);
            input.MoveMouse(glm::vec2(event.button.x, event.button.y) * pixelScale);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ButtonFromSdl(event.button.button, button)) input.Release(button);
            input.MoveMouse(glm::vec2(event.button.x, event.button.y) * pixelScale);
            break;
        case SDL_MOUSEMOTION:
            input.MoveMouse(glm::vec2(event.motion.x, event.motion.y) * pixelScale);
            break;
        case SDL_MOUSEWHEEL: {
            // SDL reports the opposite sign when the direction is flipped, so a y of -1 becomes 1
            // here.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.Scroll(glm::vec2(event.wheel.x, event.wheel.y) * flip);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
            break;
        default:
            break;
    }
}

}  // namespace engine
