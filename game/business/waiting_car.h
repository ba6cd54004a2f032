#pragma once
// The broken car of one deal: it rolls its treatments, is driven by the player to a bay and
// back to its owner, and carries the wheel-slot markers. The object also carries the car's own
// Character, to which the garage manager hands control. Main thread only.
//
// Waiting in the lot -> approved (the player drives it) -> in a bay (the worker steps out) ->
// finished (driven again) -> returned to its owner, once, on the first physics step within
// distanceToReturnToOwner. The flags are only ever set: a car serves one deal.

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/broken_car_info.h"
#include "game/data/part_type.h"
#include "game/data/upgrades.h"

namespace garage {

class CarDeal;
class CarInfo;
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
    /// Body-part stages the owner also asks for (BumperFront, BumperBack, Spoiler), done after
    /// the rolled ones in this order; other values and repeats are left out.
    std::vector<Upgrades> partTreatments;

    /// Rolls the treatments: Repair with chance chanceRepair (showing the dented body, hiding
    /// the clean one and denting it), always Paint, then Wheels with chance chanceWheels for a
    /// car that needs Repair and always for one that does not; then partTreatments.
    void InitTreatments();
    /// Marks the car approved and hands control to it.
    void OnCarApproved();
    /// Hands the approved car to the bay whose trigger it touched last: the worker steps out
    /// at pointCarEnter, the bay takes the car in and the car moves under the bay's parentCar.
    /// Ignored before approval, once finished, with no bay known, and once already placed.
    void CarPlacedInGarage();
    /// Marks the car finished and hands control to it again.
    void OnCarFinished();
    /// Tells the owner and the deal that the car is back; a second call does nothing, so the
    /// deal is counted and paid once.
    void ReturnToOwner();
    void OnCarReturned();
    /// Shows the player's or the AI's marker over the slot of `wheel` (front right for any
    /// value that is no other wheel). A slot without a marker shows nothing.
    void ShowWheelTargets(PartType wheel, bool forPlayer);
    /// Hides the player's or the AI's marker part on every slot.
    void HideAllWheelTargets(bool forPlayer);

    // Set only by the car itself, never cleared: a car serves one deal.
    bool IsApproved() const { return isApproved; }
    bool IsFinished() const { return isFinished; }
    bool IsReturnedToOwner() const { return isReturnedToOwner; }
    /// In the order the bay carries them out.
    const std::vector<Upgrades>& CarTreatments() const { return carTreatments; }
    /// A bay has taken the car in (and not yet handed it back finished).
    bool IsInGarage() const { return isInGarage; }

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<WaitingCar>& r);

private:
    void SwitchControlToCar();
    void ReturnControlToCharacter();

    bool isApproved = false;
    bool isFinished = false;
    bool isReturnedToOwner = false;
    bool isInGarage = false;
    // Bays, as the workshop finds them: business does not know their class.
    engine::Ref<engine::Component> currentGarageRoom;  ///< the bay whose trigger it touched last
    engine::Ref<engine::Component> tempGarage;  ///< the bay at the last trigger touched, or none
    std::vector<Upgrades> carTreatments;
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::WaitingCar);
