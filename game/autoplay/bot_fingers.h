#pragma once
// The bot's hands on a touch screen: one thumb on the on-screen joystick and one finger that
// taps buttons, fed where a real finger's touches go (engine::FeedFinger: the joystick first,
// then the interface). The thumb goes down on empty screen in the joystick's corner, never on
// a button there, and slides to the deflection wanted; centred, it lifts. Main thread only.

#include <glm/vec2.hpp>

#include "engine/input/input.h"
#include "engine/ui/ui_element.h"

namespace engine {
class Scene;
}

namespace garage::autoplay {

class BotFingers {
public:
    explicit BotFingers(engine::Scene& scene) : scene_(scene) {}

    /// Holds the joystick at `stick` (x right, y forward, within the unit circle); zero lifts
    /// the thumb. Nothing before the screen's size is known (before the first frame is drawn)
    /// or while another pointer drags the joystick.
    void Stick(glm::vec2 stick);
    /// Puts the tapping finger down on `rect`'s centre; false while it is still down or the
    /// screen's size is unknown.
    bool Tap(const engine::UiRect& rect);
    /// Lifts the tapping finger, if down.
    void LiftTap();

    static constexpr engine::PointerId kThumb{1, 1};
    static constexpr engine::PointerId kTapper{1, 2};

private:
    glm::vec2 Screen() const;
    /// Where the thumb goes down: the joystick's resting place, or the nearest free spot of its
    /// corner when an element covers that; false when the whole corner is covered.
    bool FindThumbPlace(glm::vec2 screen, glm::vec2& place) const;

    engine::Scene& scene_;
    bool tapping_ = false;
    glm::vec2 tapAt_{0.0f};
};

}  // namespace garage::autoplay
