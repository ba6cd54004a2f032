/*
 * Turns a wanted stick and button taps into finger events, fed to the scene's move input and input
 * as kThumb and kTapper. Whether the thumb is down is asked of the move input on each call, while
 * a tap is remembered here from Tap until LiftTap, and a second one is refused in between.
 */
#include "game/autoplay/bot_fingers.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/input/move_input.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_screen.h"

namespace garage::autoplay {

glm::vec2 BotFingers::Screen() const { return engine::UiScreen::Of(scene_).size; }

// Leaves `place` untouched when it returns false.
bool BotFingers::FindThumbPlace(glm::vec2 screen, glm::vec2& place) const {
    const engine::MoveInput& move = engine::MoveInput::Of(scene_);
    // Where the stick is drawn at rest, which a player's thumb goes for first.
    const float radius = engine::JoystickRadius(screen);
    const glm::vec2 rest = engine::JoystickRestCenter(screen);
    if (move.StartsDrag(rest, screen)) {
        place = rest;
        return true;
    }
    // Else the free spot of the corner nearest to it, on a coarse grid.
    bool found = false;
    float best = 0.0f;
    // The floor of 4 keeps the grid coarse on small screens; a radius of 80 gives steps of 20.
    const float step = std::max(4.0f, radius * 0.25f);
    // Scans the lower left quarter from the bottom up; on equal distances the spot found first
    // stays.
    for (float y = screen.y - step * 0.5f; y > screen.y * 0.5f; y -= step)
        for (float x = step * 0.5f; x < screen.x * 0.5f; x += step) {
            const glm::vec2 at(x, y);
            const float d = glm::length(at - rest);
            if ((!found || d < best) && move.StartsDrag(at, screen)) {
                found = true;
                best = d;
                place = at;
            }
        }
    return found;
}

void BotFingers::Stick(glm::vec2 stick) {
    engine::MoveInput& move = engine::MoveInput::Of(scene_);
    engine::Input& input = engine::Input::Of(scene_);
    const glm::vec2 screen = Screen();
    const bool held = move.DragOwnedBy(kThumb);
    if (stick == glm::vec2(0.0f) || !(screen.x > 0.0f && screen.y > 0.0f)) {
        // A centred stick lifts the thumb, at the drag's centre so that the lift itself adds no
        // push.
        if (held)
            engine::FeedFinger(move, input, kThumb, move.dragCenter(), engine::FingerAction::Up,
                               screen);
        return;
    }
    if (!held) {
        glm::vec2 place;
        // A drag held by another finger is left alone, and the stick does nothing this call.
        if (move.dragging() || !FindThumbPlace(screen, place)) return;
        engine::FeedFinger(move, input, kThumb, place, engine::FingerAction::Down, screen);
        // The press may not have started a drag, and without one the centre and radius below would
        // not be the thumb's.
        if (!move.DragOwnedBy(kThumb)) return;
    }
    // Screen y grows downwards; forward is up the screen.
    const glm::vec2 v = engine::MoveInput::Clamp(stick);
    // With radius 80 and centre (120, 600), full forward (0, 1) puts the thumb at (120, 520).
    const glm::vec2 at = move.dragCenter() + move.dragRadius() * glm::vec2(v.x, -v.y);
    engine::FeedFinger(move, input, kThumb, at, engine::FingerAction::Move, screen);
}

bool BotFingers::Tap(const engine::UiRect& rect) {
    const glm::vec2 screen = Screen();
    if (tapping_ || !(screen.x > 0.0f && screen.y > 0.0f)) return false;
    // Kept so that the finger lifts where it pressed, even if the button has moved since.
    tapAt_ = rect.center();
    tapping_ = true;
    engine::FeedFinger(engine::MoveInput::Of(scene_), engine::Input::Of(scene_), kTapper, tapAt_,
                       engine::FingerAction::Down, screen);
    return true;
}

void BotFingers::LiftTap() {
    if (!tapping_) return;
    tapping_ = false;
    engine::FeedFinger(engine::MoveInput::Of(scene_), engine::Input::Of(scene_), kTapper, tapAt_,
                       engine::FingerAction::Up, Screen());
}

}  // namespace garage::autoplay
