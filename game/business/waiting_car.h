#pragma once
// The broken car of one deal: it rolls its treatments, is driven by the player to a bay and
// back to its owner, and carries the wheel-slot markers. Its behaviour comes with the waiting
// cars.

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/broken_car_info.h"
#include "game/data/part_type.h"
#include "game/data/upgrades.h"

namespace garage {

class CarDeal;
class CarInfo;
class GarageRoom;
class MeshDeformPoints;
class WheelTarget;

class WaitingCar : public engine::Component {
public:
    engine::Ref<engine::GameObject> carObject;  ///< the model handed to the bay
    /// Indexed by the wheel's PartType number (0 front right .. 3 back left).
    std::vector<engine::Ref<WheelTarget>> wheelTargets;
    // Members named like classes: the classes are named with garage:: below.
    engine::Ref<garage::CarDeal> CarDeal;
    /// The car's animation controller; the engine has no class of its own for one yet.
    engine::Ref<engine::Component> animator;
    std::shared_ptr<const BrokenCarInfo> carInfo;
    engine::Ref<CarInfo> carInf;
    engine::Ref<engine::GameObject> pointCarEnter;  ///< where the worker steps out
    engine::Ref<garage::MeshDeformPoints> MeshDeformer;
    float distanceToReturnToOwner = 0;
    float chanceRepair = 0;  ///< 0..1
    float chanceWheels = 0;  ///< 0..1, for a car that needs Repair
    engine::Ref<engine::FeedbackPlayer> feedbackOnPlayerEnter;
    engine::Ref<engine::FeedbackPlayer> feedbackOnPlayerExit;
    engine::Ref<engine::FeedbackPlayer> feedbackOnFinishCar;  ///< optional
    engine::Ref<engine::FeedbackPlayer> feedbackOnReturn;
    engine::Ref<engine::FeedbackPlayer> feedbackOnPlaceInGarage;  ///< optional
    std::vector<engine::Ref<engine::GameObject>> ModelsDoneCars;  ///< finished-car templates

    void InitTreatments() {}
    void OnCarApproved() {}
    void CarPlacedInGarage() {}
    void OnCarFinished() {}
    void ReturnToOwner() {}
    void OnCarReturned() {}
    void ShowWheelTargets(PartType wheel, bool forPlayer) { (void)wheel, (void)forPlayer; }
    void HideAllWheelTargets(bool forPlayer) { (void)forPlayer; }

    // Set only by the car itself, never cleared: a car serves one deal.
    bool IsApproved() const { return isApproved; }
    bool IsFinished() const { return isFinished; }
    bool IsReturnedToOwner() const { return isReturnedToOwner; }
    /// In the order the bay carries them out.
    const std::vector<Upgrades>& CarTreatments() const { return carTreatments; }

    static void Reflect(engine::TypeBuilder<WaitingCar>& r);

private:
    bool isApproved = false;
    bool isFinished = false;
    bool isReturnedToOwner = false;
    engine::Ref<GarageRoom> currentGarageRoom;  ///< the bay whose trigger the car touched last
    engine::Ref<GarageRoom> tempGarage;  ///< the bay found at the last trigger touched, or none
    std::vector<Upgrades> carTreatments;
};

}  // namespace garage
