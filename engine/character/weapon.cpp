/*
 * Runs the weapon's timing as a small state machine. Advance compares the game clock with since_
 * and makes the timed moves, whether called from InputStart, Update or FixedUpdate; subclasses
 * fill in what a use does through Use, WhileInUse and EndUse.
 */
#include "engine/character/weapon.h"

#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

double Weapon::Duration(float seconds) {
    return std::isnan(seconds) || seconds < 0.0f ? 0.0 : static_cast<double>(seconds);
}

double Weapon::UseDelay() const { return Duration(delayBeforeUse); }

GameObject& Weapon::Holder() const {
    GameObject* holder = owner.get();
    return holder ? *holder : gameObject();
}

void Weapon::InputStart() {
    if (!isActiveAndEnabled()) return;
    // Ends a use whose time has already run out, so that this start is not ignored just because no
    // step has come since.
    Advance();
    if (state_ != State::Idle) return;
    state_ = State::Delaying;
    since_ = time().time;
    Advance();
}

void Weapon::InputStop() {
    if (state_ == State::Delaying) state_ = State::Idle;
}

void Weapon::Advance() {
    const double now = time().time;
    if (state_ == State::Delaying && DurationReached(now - since_, UseDelay())) {
        state_ = State::InUse;
        since_ = now;
        if (!Use()) {
            state_ = State::Idle;
            return;
        }
        OnUse.Invoke();
    }
    // A listener may have switched the weapon off, which ends the use.
    if (state_ == State::InUse && DurationReached(now - since_, UseDuration())) {
        state_ = State::Idle;
        EndUse();
    }
}

void Weapon::FixedUpdate() {
    // Read before Advance, so the step that begins a use does not also call WhileInUse.
    const bool wasInUse = state_ == State::InUse;
    Advance();
    if (wasInUse && state_ == State::InUse) WhileInUse();
}

void Weapon::OnDisable() {
    if (state_ == State::InUse) EndUse();
    state_ = State::Idle;
}

}  // namespace engine
