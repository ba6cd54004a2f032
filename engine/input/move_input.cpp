/*
 * Turns keys, mouse, fingers and a controller's left stick into one movement vector no longer than
 * 1. Events come in through FeedSdlMoveEvent or FeedFinger and leave their result in joystick_ or
 * axis_, while the keyboard is polled when Read is called, which adds the three up. The pointer
 * recorded when a drag begins decides which later events move or end it. The functions at the end
 * turn such a vector into a horizontal world direction under a view, and back.
 */
#include "engine/input/move_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

MoveInput& MoveInput::Of(Scene& scene) {
    if (MoveInput* move = scene.GetSystem<MoveInput>()) return *move;
    return scene.AddSystem<MoveInput>();
}

void MoveInput::Hold(GameObject* object) { holder_ = object; }

GameObject* MoveInput::holder() const { return holder_.get(); }

bool MoveInput::Holds(const GameObject& object) const {
    const GameObject* h = holder_.get();
    return !h || h == &object;
}

glm::vec2 MoveInput::Clamp(const glm::vec2& value) {
    // NaN would fail the comparison below and pass through unchanged, so non-finite input is
    // caught first.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return glm::vec2(0.0f);
    const float length = glm::length(value);
    // Only longer vectors are scaled: (1, 1) becomes about (0.71, 0.71), while a half push of
    // (0.5, 0) stays a half push.
    return length > 1.0f ? value / length : value;
}

glm::vec2 MoveInput::Keyboard(Scene& scene) {
    const Input& input = Input::Of(scene);
    const auto held = [&](Key a, Key b) { return input.GetKey(a) || input.GetKey(b); };
    glm::vec2 v(0.0f);
    // Opposite directions add up to zero, so holding D and A together gives no sideways movement.
    if (held(Key::D, Key::Right)) v.x += 1.0f;
    if (held(Key::A, Key::Left)) v.x -= 1.0f;
    if (held(Key::W, Key::Up)) v.y += 1.0f;
    if (held(Key::S, Key::Down)) v.y -= 1.0f;
    return Clamp(v);
}

glm::vec2 MoveInput::Read(Scene& scene, const GameObject& reader) const {
    if (!Holds(reader)) return glm::vec2(0.0f);
    // Each part is within the unit circle but their sum may not be: joystick (0.6, 0) plus axis
    // (0.6, 0) is 1.2 long and is cut to 1.
    return Clamp(Keyboard(scene) + joystick_ + axis_);
}

void MoveInput::BeginDrag(const glm::vec2& at, float radius, PointerId owner) {
    dragging_ = true;
    dragOwner_ = owner;
    dragCenter_ = at;
    // At least 1, so the division in Drag can't be by zero; a NaN radius fails the comparison and
    // becomes 1 too.
    dragRadius_ = radius > 1.0f ? radius : 1.0f;
    joystick_ = glm::vec2(0.0f);
}

void MoveInput::Drag(const glm::vec2& at) {
    if (!dragging_) return;
    // Screen y grows downwards; forward is up the screen.
    const glm::vec2 offset = (at - dragCenter_) / dragRadius_;
    // With centre (100, 500) and radius 60, a pointer at (100, 470) gives offset (0, -0.5) and so
    // stick (0, 0.5). Beyond the radius, SetJoystick holds the length at 1.
    SetJoystick({offset.x, -offset.y});
}

// Owner, centre and radius keep their old values; DragOwnedBy tests dragging_ first, so the stale
// owner no longer matches.
void MoveInput::EndDrag() {
    dragging_ = false;
    joystick_ = glm::vec2(0.0f);
}

namespace {

// Sticks rest a little off centre; less than this much deflection is none.
constexpr float kDeadZone = 0.15f;

float StickValue(Sint16 raw) {
    const float v = static_cast<float>(raw) / 32767.0f;
    if (std::abs(v) < kDeadZone) return 0.0f;
    // Rescales what lies beyond the dead zone to start from 0, so there is no jump at its edge:
    // 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and full deflection still gives 1.
    return (v - std::copysign(kDeadZone, v)) / (1.0f - kDeadZone);
}

bool InJoystickCorner(const glm::vec2& at, const glm::vec2& window) {
    return at.x < window.x * 0.5f && at.y > window.y * 0.5f;
}

}  // namespace

float JoystickRadius(const glm::vec2& screen) { return 0.12f * std::min(screen.x, screen.y); }

glm::vec2 JoystickRestCenter(const glm::vec2& screen) {
    const float radius = JoystickRadius(screen);
    // On a 1280 by 720 screen the radius is 86.4 and the centre (138.24, 581.76), which leaves 0.6
    // of a radius free to the left and below.
    return {radius * 1.6f, screen.y - radius * 1.6f};
}

bool MoveInput::StartsDrag(const glm::vec2& at, const glm::vec2& window, float pixelScale) const {
    // The corner is tested in window pixels and the interface in drawable ones, hence the scaling:
    // at pixelScale 2, (100, 500) is asked about as (200, 1000).
    return InJoystickCorner(at, window) && !InterfaceTakes(at * pixelScale);
}

bool MoveInput::FingerDown(PointerId finger, const glm::vec2& at, const glm::vec2& window,
                           float pixelScale) {
    // A second finger is turned down while a drag runs, so the caller can pass it on as an
    // ordinary touch. The mouse's id is refused here because mouse drags begin through BeginDrag.
    if (finger == kMousePointer || dragging_ || !StartsDrag(at, window, pixelScale)) return false;
    BeginDrag(at, JoystickRadius(window), finger);
    return true;
}

bool MoveInput::FingerMove(PointerId finger, const glm::vec2& at) {
    if (!DragOwnedBy(finger)) return false;
    Drag(at);
    return true;
}

bool MoveInput::FingerUp(PointerId finger) {
    if (!DragOwnedBy(finger)) return false;
    EndDrag();
    return true;
}

void FeedFinger(MoveInput& move, Input& input, PointerId finger, const glm::vec2& at,
                FingerAction action, const glm::vec2& screen) {
    // Moves and lifts are routed by ownership, not position: a finger that went down elsewhere
    // keeps reaching `input` even when it slides into the joystick's corner.
    switch (action) {
        case FingerAction::Down:
            if (!move.FingerDown(finger, at, screen)) input.TouchDown(finger, at);
            return;
        case FingerAction::Move:
            if (!move.FingerMove(finger, at)) input.TouchMove(finger, at);
            return;
        case FingerAction::Up:
            if (!move.FingerUp(finger)) input.TouchUp(finger, at);
            return;
    }
}

bool FeedSdlMoveEvent(MoveInput& move, const SDL_Event& event, const glm::vec2& windowSize,
                      float pixelScale) {
    // A motion event carries one axis, so the other must be remembered between calls for SetAxis
    // to get the pair. Being static, it is shared by all MoveInput objects fed here.
    static glm::vec2 stick(0.0f);  // the left stick of whichever controller moved last
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Opened for as long as the game runs or it stays plugged in; SDL hands it back
            // by instance id on removal.
            if (SDL_IsGameController(event.cdevice.which))
                SDL_GameControllerOpen(event.cdevice.which);
            return false;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(event.cdevice.which))
                SDL_GameControllerClose(c);
            // Without this the last deflection would stay in axis_, since an unplugged controller
            // sends no motion that would centre it.
            stick = glm::vec2(0.0f);
            move.SetAxis(stick);
            return false;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                stick.x = StickValue(event.caxis.value);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                stick.y = -StickValue(event.caxis.value);  // SDL's y is down
            else
                return false;
            move.SetAxis(stick);
            return false;
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            const glm::vec2 at(static_cast<float>(event.button.x),
                               static_cast<float>(event.button.y));
            if (move.dragging() || !move.StartsDrag(at, windowSize, pixelScale)) return false;
            move.BeginDrag(at, JoystickRadius(windowSize), kMousePointer);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (!move.DragOwnedBy(kMousePointer) || event.motion.which == SDL_TOUCH_MOUSEID)
                return false;
            move.Drag({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            return false;
        case SDL_MOUSEBUTTONUP:
            if (!move.DragOwnedBy(kMousePointer) || event.button.which == SDL_TOUCH_MOUSEID ||
                event.button.button != SDL_BUTTON_LEFT)
                return false;
            move.EndDrag();
            return false;  // the release still reaches Input, so nothing stays held
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;  // the mouse's copy
            const PointerId finger{event.tfinger.touchId, event.tfinger.fingerId};
            // SDL gives finger positions as fractions of the window: (0.25, 0.75) in 800 by 600 is
            // pixel (200, 450).
            const glm::vec2 at(event.tfinger.x * windowSize.x, event.tfinger.y * windowSize.y);
            if (event.type == SDL_FINGERDOWN)
                return move.FingerDown(finger, at, windowSize, pixelScale);
            if (event.type == SDL_FINGERMOTION) return move.FingerMove(finger, at);
            return move.FingerUp(finger);
        }
        default:
            return false;
    }
}

glm::vec3 CameraRelative(const glm::vec2& move, const Transform* view) {
    glm::vec3 forward(0.0f, 0.0f, -1.0f);
    if (view) {
        glm::vec3 f = view->forward();
        f.y = 0.0f;
        if (glm::length(f) < 1e-4f) {  // looking straight down: the top of the picture leads
            f = view->up();
            f.y = 0.0f;
        }
        // If the up direction flattens to nothing as well, forward stays world -z, so a zero
        // vector is never normalized.
        if (glm::length(f) >= 1e-4f) forward = glm::normalize(f);
    }
    // For forward (0, 0, -1) this gives (1, 0, 0). Both are horizontal unit vectors at right
    // angles, which is why the length of `move` survives.
    const glm::vec3 right = glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f));
    return right * move.x + forward * move.y;
}

glm::vec2 StickToward(const glm::vec3& way, const Transform* view) {
    const glm::vec3 forward = CameraRelative(glm::vec2(0.0f, 1.0f), view);
    const glm::vec3 right = CameraRelative(glm::vec2(1.0f, 0.0f), view);
    // Both axes are horizontal, so the height of `way` drops out: with no view, (3, 5, -4) gives
    // (3, 4). The result is not shortened to the unit circle here.
    return {glm::dot(way, right), glm::dot(way, forward)};
}

}  // namespace engine
