#pragma once
// What every weapon has: a holder it never hurts, and one use per input start. InputStart
// starts a shot that comes delayBeforeUse seconds later (at once for 0); the use then lasts a
// while (a melee swing's live damage area) before the weapon is idle again. A start while the
// weapon is not idle is ignored, so holding a button down fires once. InputStop drops a shot
// still waiting for its delay; a use under way runs to its end. OnUse is raised at each use,
// for feedback.
//
// Timings are read as the game clock runs, each physics step and frame (and at InputStart): a
// use comes at the first of them at which its delay has passed. A delay or duration that is NaN
// or negative counts as 0; an infinite one never passes. Switching the weapon off drops what it
// was doing, and a weapon switched off (or on an object switched off) starts nothing. Main
// thread only.

#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_event.h"

namespace engine {

class Weapon : public Component {
public:
    enum class State { Idle, Delaying, InUse };

    /// Seconds from InputStart to the use.
    float delayBeforeUse = 0.0f;
    /// Who holds it (the weapon-handling ability sets it); none: the weapon's own object.
    Ref<GameObject> owner;
    SceneEvent<> OnUse;

    void InputStart();
    void InputStop();

    State state() const { return state_; }
    bool idle() const { return state_ == State::Idle; }
    bool inUse() const { return state_ == State::InUse; }
    /// delayBeforeUse as the timing reads it (0 for NaN or negative).
    double UseDelay() const;
    /// The object this weapon never hurts: its owner, or its own object without one.
    GameObject& Holder() const;

    void FixedUpdate() override;
    void Update() override { Advance(); }
    void OnDisable() override;

    static void Reflect(auto& r) {
        r.Field("delayBeforeUse", &Weapon::delayBeforeUse);
        r.Field("owner", &Weapon::owner).ReadOnly();
        r.Field("OnUse", &Weapon::OnUse);
        r.Property("idle", &Weapon::idle);
        r.Property("inUse", &Weapon::inUse);
        r.Method("InputStart", &Weapon::InputStart);
        r.Method("InputStop", &Weapon::InputStop);
    }

    /// A duration as the timing reads it: NaN and negative are 0.
    static double Duration(float seconds);

protected:
    /// The one use; false when it could do nothing (then OnUse is not raised).
    virtual bool Use() = 0;
    /// How long a use lasts once it has happened, s.
    virtual double UseDuration() const { return 0.0; }
    /// Each physics step after the use's own while it lasts.
    virtual void WhileInUse() {}
    /// When a use ends (also when the weapon is switched off during it).
    virtual void EndUse() {}

private:
    void Advance();

    State state_ = State::Idle;
    double since_ = 0.0;  // game clock at the start of the current state
};

}  // namespace engine
