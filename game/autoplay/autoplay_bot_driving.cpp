// The bot at the wheel: driving an approved car into the bay along its centre line, and the
// finished car back out past the door posts, through the same move input a player's stick feeds.
#include <algorithm>
#include <cmath>

#include "engine/input/move_input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/autoplay/ground.h"
#include "game/business/car_deal.h"
#include "game/business/car_owner.h"
#include "game/business/waiting_car.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"

namespace garage {

using autoplay::Angle;
using autoplay::Flat;
using autoplay::FlatDirection;

namespace {

// Driving.
constexpr float kLookAhead = 2.5f;        // m along the line the car steers for
constexpr float kSteerGain = 2.0f;        // stick per radian of heading error
constexpr float kDriveSpeed = 2.5f;       // m/s on the way to the bay
constexpr float kBackSpeed = 2.2f;        // m/s backing out
constexpr float kDoorClearance = 5.4f;    // m before the stage where a car backing out is clear
constexpr float kClearOfDoorPost = 0.5f;  // m off the centre line, away from the exit side
constexpr int kCarStuckFrames = 75;
constexpr int kCarRecoverFrames = 50;

}  // namespace

void AutoplayBot::Drive(WaitingCar& car) {
    GarageManager* manager = GarageManager::Instance();
    GarageRoom* bay = manager ? manager->mainGarage.get() : nullptr;
    if (!bay) {
        Stick(glm::vec2(0.0f));
        return;
    }
    // The car's hints tell these: to the bay from the deal's accept to its placing, back to the
    // owner from its finish to its return.
    if (car.IsFinished() && !car.IsReturnedToOwner()) {
        SetDoing("driving the car back");
        DriveBack(car, *bay);
    } else if (car.IsApproved() && !car.IsInGarage() && !car.IsFinished()) {
        SetDoing("driving into the bay");
        DriveToBay(car, *bay);
    } else {
        Stick(glm::vec2(0.0f));
    }
}

void AutoplayBot::Pedals(float throttle, float steer, float speed) {
    if (frame_ < recoverUntil_) {
        Stick({recoverSteer_, recoverThrottle_});
        return;
    }
    // Pushing and not moving: a wall or a car in the way. Go the other way a moment, steering
    // the other way, then try again.
    if (std::abs(throttle) > 0.3f && std::abs(speed) < 0.15f) {
        if (stuckSince_ == 0) stuckSince_ = frame_;
        if (frame_ > stuckSince_ + kCarStuckFrames) {
            recoverUntil_ = frame_ + kCarRecoverFrames;
            recoverThrottle_ = throttle > 0.0f ? -0.7f : 0.7f;
            recoverSteer_ = -steer;
            stuckSince_ = 0;
        }
    } else {
        stuckSince_ = 0;
    }
    Stick({std::clamp(steer, -1.0f, 1.0f), std::clamp(throttle, -1.0f, 1.0f)});
}

namespace {

// A car as its driver sees it against the bay's centre line.
struct CarOnLine {
    glm::vec2 stage;  // the stage's middle
    glm::vec2 axis;   // the way cars go in: from the bay's front to its back
    glm::vec2 at, ahead, right;
    float speed;  // m/s forward, below 0 backing
    float along;  // m along the line from the stage's middle, below 0 short of it
};

CarOnLine Look(const WaitingCar& car, const GarageRoom& bay) {
    const engine::Transform& ct = car.transform();
    const engine::GameObject* stageObject = bay.CarStage.get();
    CarOnLine c{};
    c.stage = Flat(stageObject ? stageObject->transform().position() : bay.transform().position());
    c.axis = -FlatDirection(bay.transform().forward(), {0.0f, -1.0f});
    c.at = Flat(ct.position());
    c.ahead = FlatDirection(ct.forward(), {0.0f, 1.0f});
    c.right = FlatDirection(ct.right(), {1.0f, 0.0f});
    const auto* body = car.gameObject().GetComponent<engine::Rigidbody>();
    c.speed = body ? glm::dot(Flat(body->velocity()), c.ahead) : 0.0f;
    c.along = glm::dot(c.at - c.stage, c.axis);
    return c;
}

}  // namespace

void AutoplayBot::DriveToBay(WaitingCar& car, GarageRoom& bay) {
    const CarOnLine c = Look(car, bay);
    const glm::vec2 aim = c.stage + c.axis * (c.along + kLookAhead);
    const float steer = kSteerGain * Angle(aim - c.at, c.ahead, c.right);
    const float along = c.along;
    const float speed = c.speed;
    // Brisk up to the stage's middle, then a hard stop: a car creeping in slowly would be
    // taken in at the stage's near edge, its tail out of the bay.
    const float wanted = along < -0.4f ? std::clamp(1.3f - along * 0.6f, 1.3f, kDriveSpeed) : 0.0f;
    float throttle = (wanted - speed) * 1.2f;
    if (wanted <= 0.0f) throttle = speed > 0.1f ? -1.0f : 0.0f;  // brake, but never reverse
    Pedals(throttle, steer, speed);
}

void AutoplayBot::DriveBack(WaitingCar& car, GarageRoom& bay) {
    const CarOnLine c = Look(car, bay);

    // Straight back through the door, then tail first toward the owner. Backing, the tail goes
    // the way the wheel is turned, so the steering reads the angle off the tail. The owner may
    // take the car while it is still in the doorway, and the worker then steps out at its side
    // (pointCarEnter): the car keeps off the door post on that side, so he does not step out
    // into the wall.
    float side = 0.0f;
    if (const engine::GameObject* exit = car.pointCarEnter.get())
        side = glm::dot(Flat(exit->transform().position()) - c.at, c.right) > 0.0f ? 1.0f : -1.0f;
    const glm::vec2 across(-c.axis.y, c.axis.x);
    const float towardSide = glm::dot(across, c.right) > 0.0f ? side : -side;
    glm::vec2 aim =
        c.stage - across * (towardSide * kClearOfDoorPost) + c.axis * (c.along - kLookAhead);
    const CarDeal* deal = car.CarDeal.get();
    if (c.along < -kDoorClearance && deal && deal->CarOwner)
        aim = Flat(deal->CarOwner->transform().position());
    const float steer = kSteerGain * Angle(aim - c.at, -c.ahead, c.right);
    const float throttle = (-kBackSpeed - c.speed) * 1.2f;
    Pedals(throttle, steer, c.speed);
}

}  // namespace garage
