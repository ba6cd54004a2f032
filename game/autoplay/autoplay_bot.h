#pragma once
// The game's bot: plays the yard from its first frame as a person would, through the player's
// own inputs only. On a desktop's (the default): the move input (the controller's stick, for
// walking and driving), Shift to run and mouse clicks on the on-screen buttons; on a phone's,
// fingers alone: a thumb drags the on-screen joystick (no running) and a finger taps buttons. It
// reads the scene as a player reads the screen (where things are, which panel and marker shows,
// what the worker holds) and never calls a game operation, so whatever it manages a person can do,
// and whatever breaks for it breaks in play. It finds things by the part they play, never by object
// names: the references the manager, the bay, the cars and the panels register, component kinds (a
// ParkingLot, a DeformPoint, a TriggerInfo slot, an InteractablePoint pick-up) and what a button's
// tap calls.
//
// What it does, by priority: drives the car it is in (onto the bay's stage, or backs a
// finished car out to its owner); works the bay's current stage (fetches the hammer and stands
// at each dent, picks the first colour and walks round the car spraying, fetches wheels to
// the slots marked for the player, takes the first part offered to its slot); with the bay
// free, buys a lot for sale that it can pay in full, then the bay's next level, then walks to
// the owner of a waiting deal and accepts it. Main thread only; call Step at the start of each
// frame, before the scene ticks.

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/app/app_options.h"
#include "engine/core/ref.h"
#include "game/autoplay/bot_fingers.h"
#include "game/autoplay/walk_planner.h"

namespace engine {
class GameObject;
class Scene;
class UiButton;
}  // namespace engine

namespace garage {

class CarDeal;
class GarageCharacter;
class GarageManager;
class GarageRoom;
class ParkingLot;
class WaitingCar;

class AutoplayBot {
public:
    explicit AutoplayBot(engine::Scene& scene,
                         engine::AutoplayInput inputs = engine::AutoplayInput::Desktop);

    /// Looks at the scene and sets this frame's inputs.
    void Step(std::uint64_t frame);

    /// Deals finished so far (the manager's count; 0 without a manager).
    int DealsDone() const;
    /// Deals finished and paid: no payout still waiting.
    bool AllPaid() const;
    /// What it is doing now, in a few words (shown in the developer overlay).
    const std::string& Doing() const { return doing_; }

private:
    enum class TapState { Idle, Held };

    void Play();
    /// The stick (walking, driving) and running, through the inputs played.
    void Stick(glm::vec2 stick);
    void Run(bool run);
    void Drive(WaitingCar& car);
    void DriveToBay(WaitingCar& car, GarageRoom& bay);
    void DriveBack(WaitingCar& car, GarageRoom& bay);
    /// Sets the stick from a wanted throttle and steering, with a way out when the car is stuck.
    void Pedals(float throttle, float steer, float speed);
    void Work(GarageManager& manager, GarageCharacter& worker);
    void WorkStage(GarageManager& manager, GarageRoom& bay, GarageCharacter& worker);
    /// Walks toward `target` round the obstacles; true once within `within` metres.
    bool WalkTo(engine::GameObject& walker, glm::vec2 target, float within);
    bool WalkTo(engine::GameObject& walker, const engine::GameObject* target, float within);
    /// Walks into `slot` (a wheel's or a part's on a car, an owner's talk zone), which acts on
    /// walking in; one that has not acted after a while is stepped back from (away from
    /// `awayFrom`) and walked into again.
    void WalkInto(engine::GameObject& walker, const engine::GameObject* slot,
                  const engine::GameObject* awayFrom, float within);
    /// Taps `button` once it has shown, still, for a moment; true on the frame it taps.
    bool Tap(engine::UiButton* button);
    void Stand();
    void SetDoing(std::string doing);
    /// Walls and crates and the lots: what stays all game, found once.
    void CollectStaticObstacles();
    void RefreshObstacles();

    engine::Scene& scene_;
    engine::AutoplayInput inputs_;
    autoplay::BotFingers fingers_;
    glm::vec2 thumbStick_{0.0f};  // touch: where the thumb goes at the end of the frame's look
    std::uint64_t frame_ = 0;
    std::string doing_;
    WalkPlanner planner_;
    std::vector<GroundBox> staticBoxes_;
    std::vector<engine::Ref<ParkingLot>> lots_;
    bool staticCollected_ = false;
    std::uint64_t obstaclesFrame_ = 0;

    // A tap under way: pressed on one frame, let go on the next.
    TapState tap_ = TapState::Idle;
    std::uint64_t tapCooldownUntil_ = 0;
    const engine::UiButton* watched_ = nullptr;
    int watchedFrames_ = 0;

    // Walking: progress watch, and a side-step when stuck.
    glm::vec2 lastPlace_{0.0f};
    std::uint64_t lastProgressFrame_ = 0;
    std::uint64_t sideStepUntil_ = 0;
    float sideStepSign_ = 1.0f;

    // The deal walked to, kept until it is taken or gone.
    engine::Ref<CarDeal> chosenDeal_;

    // Painting: the spray mark walked to next.
    std::size_t paintMark_ = 0;
    bool paintCircuit_ = false;

    // Walking into a slot: which one, since when, and a step back to walk up again.
    glm::vec2 intoSlot_{1e9f};
    std::uint64_t intoSince_ = 0;
    std::uint64_t arrivedSince_ = 0;
    std::uint64_t stepBackUntil_ = 0;

    // Driving: a car that does not move though pushed backs off (or pulls forward) a moment.
    std::uint64_t stuckSince_ = 0;
    std::uint64_t recoverUntil_ = 0;
    float recoverThrottle_ = 0.0f;
    float recoverSteer_ = 0.0f;
};

}  // namespace garage
