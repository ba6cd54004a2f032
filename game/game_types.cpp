/*
 * Brings the game's classes into the engine's type system in two steps. The ENGINE_DEFINE_TYPE
 * lines compile the registration code of each listed class in this one place, and
 * RegisterGameTypes then asks for those types at run time, after the engine's own. The two lists
 * hold the same classes in a different order, so a new class of this kind needs its header
 * included, a line in each list and the extern declaration in its header. GarageWorkshop is
 * installed once the types have been asked for.
 */
#include "game/game_types.h"

#include "engine/app/engine_types.h"
#include "engine/paint/channel_counter.h"
#include "engine/reflect/data_asset_types.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/game_object.h"  // Ref<GameObject> fields need the whole class
#include "game/business/car_deal.h"
#include "game/business/car_owner.h"
#include "game/business/car_owner_detector.h"
#include "game/business/job_request_panel.h"
#include "game/business/parking_lot.h"
#include "game/business/point_towards.h"
#include "game/business/waiting_car.h"
#include "game/business/wheel_target.h"
#include "game/characters/advanced_button.h"
#include "game/characters/ai_action_endless_shoot_3d.h"
#include "game/characters/ai_action_move_towards_point.h"
#include "game/characters/ai_action_move_towards_wheel_slot.h"
#include "game/characters/ai_action_rotate_towards_point.h"
#include "game/characters/ai_decision_bay_fix.h"
#include "game/characters/ai_decision_distance_to_point.h"
#include "game/characters/ai_decision_holding_wheel.h"
#include "game/characters/ai_decision_target_is_enabled.h"
#include "game/characters/face_camera.h"
#include "game/characters/health_bar_binder.h"
#include "game/characters/particle_to_target.h"
#include "game/characters/state_listener.h"
#include "game/characters/upgrades_manager.h"
#include "game/characters/work_pose.h"
#include "game/data/broken_car_info.h"
#include "game/data/car_info.h"
#include "game/data/mesh_deform_points.h"
#include "game/data/part_info.h"
#include "game/garage/car_placement_trigger.h"
#include "game/garage/choice_panel.h"
#include "game/garage/coin_flight.h"
#include "game/garage/controls_hint.h"
#include "game/garage/deform_point.h"
#include "game/garage/demo_ball.h"
#include "game/garage/developer_tools.h"
#include "game/garage/device_text.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "game/garage/garage_workshop.h"
#include "game/garage/guide_hint.h"
#include "game/garage/interactable_point.h"
#include "game/garage/paint_pump.h"
#include "game/garage/spray_aim.h"
#include "game/garage/spray_paint_colors.h"
#include "game/garage/trigger_info.h"
#include "game/garage/ui_fix_status.h"
#include "game/garage/yard_controls.h"

// Each class's registration is compiled here once; its header declares it extern (type_of.h).
ENGINE_DEFINE_TYPE(garage::CarInfo);
// These lines stand outside the namespace, so the class names are written in full with garage::,
// unlike the short names in RegisterGameTypes.
ENGINE_DEFINE_TYPE(garage::GarageManager);
ENGINE_DEFINE_TYPE(garage::UIFixStatus);
// The counterpart of ENGINE_EXTERN_TYPE at the end of part_info.h; without this line that
// declaration would have no definition to link to. PartColor and WheelInfo also have a Reflect,
// but they are plain structs whose headers declare nothing extern, so they have no line here.
ENGINE_DEFINE_TYPE(garage::PartInfo);
ENGINE_DEFINE_TYPE(garage::ParkingLot);
ENGINE_DEFINE_TYPE(garage::CarDeal);
ENGINE_DEFINE_TYPE(garage::CarOwner);
ENGINE_DEFINE_TYPE(garage::CarOwnerDetector);
ENGINE_DEFINE_TYPE(garage::WaitingCar);
ENGINE_DEFINE_TYPE(garage::WheelTarget);
ENGINE_DEFINE_TYPE(garage::JobRequestPanel);
ENGINE_DEFINE_TYPE(garage::MeshDeformPoints);
// DentPoint, the type that MeshDeformPoints refers to, has no line of its own. It is abstract and
// carries the type name DeformPoint, so data that names a dent point uses that name.
ENGINE_DEFINE_TYPE(garage::DeformPoint);
ENGINE_DEFINE_TYPE(garage::DemoBall);
ENGINE_DEFINE_TYPE(garage::DeveloperTools);
ENGINE_DEFINE_TYPE(garage::YardControls);
ENGINE_DEFINE_TYPE(garage::GarageRoom);
ENGINE_DEFINE_TYPE(garage::GuideHint);
ENGINE_DEFINE_TYPE(garage::ControlsHint);
ENGINE_DEFINE_TYPE(garage::DeviceText);
ENGINE_DEFINE_TYPE(garage::CoinFlight);
ENGINE_DEFINE_TYPE(garage::CarPlacementTrigger);
ENGINE_DEFINE_TYPE(garage::GarageCharacter);
ENGINE_DEFINE_TYPE(garage::ChoicePanel);
ENGINE_DEFINE_TYPE(garage::SprayPaintColors);
ENGINE_DEFINE_TYPE(garage::InteractablePoint);
ENGINE_DEFINE_TYPE(garage::TriggerInfo);
ENGINE_DEFINE_TYPE(garage::PaintPump);
ENGINE_DEFINE_TYPE(garage::SprayAim);
ENGINE_DEFINE_TYPE(garage::AIActionEndlessShoot3D);
ENGINE_DEFINE_TYPE(garage::AIActionMoveTowardsPoint);
ENGINE_DEFINE_TYPE(garage::AIActionRotateTowardsPoint);
ENGINE_DEFINE_TYPE(garage::AIDecisionDistanceToPoint);
ENGINE_DEFINE_TYPE(garage::AIDecisionTargetIsEnabled);
ENGINE_DEFINE_TYPE(garage::AIActionMoveTowardsWheelSlot);
ENGINE_DEFINE_TYPE(garage::AIDecisionHoldingWheel);
ENGINE_DEFINE_TYPE(garage::AIDecisionBayFix);
ENGINE_DEFINE_TYPE(garage::StateListener);
ENGINE_DEFINE_TYPE(garage::AdvancedButton);
ENGINE_DEFINE_TYPE(garage::HealthBarBinder);
ENGINE_DEFINE_TYPE(garage::UpgradesManager);
ENGINE_DEFINE_TYPE(garage::PointTowards);
ENGINE_DEFINE_TYPE(garage::FaceCamera);
ENGINE_DEFINE_TYPE(garage::WorkPose);
ENGINE_DEFINE_TYPE(garage::ParticleToTarget);

namespace garage {

// The results of the TypeOf calls are dropped: they are made for their effect of bringing each
// type in. A class that has a definition above but no call here would compile and link, yet this
// function would not ask for it.
void RegisterGameTypes() {
    // Comes first, so that game classes whose fields refer to engine classes, such as GameObject
    // or Texture, are added after them.
    engine::RegisterEngineTypes();
    // An engine class asked for separately from the call above; its registration is not among the
    // definitions in the list above.
    engine::TypeOf<engine::ChannelCounter>();
    // Goes in as a data asset and not through a plain TypeOf call, so it has no ENGINE_DEFINE_TYPE
    // line above either.
    engine::RegisterDataAsset<BrokenCarInfo>();
    // Enums such as PartType and Upgrades appear in neither list; the names of their values come
    // from the EnumEntries function beside each enum.
    engine::TypeOf<CarInfo>();
    engine::TypeOf<GarageManager>();
    engine::TypeOf<GuideHint>();
    engine::TypeOf<ControlsHint>();
    engine::TypeOf<DeviceText>();
    engine::TypeOf<CoinFlight>();
    engine::TypeOf<UIFixStatus>();
    engine::TypeOf<PartInfo>();
    engine::TypeOf<ParkingLot>();
    engine::TypeOf<CarDeal>();
    engine::TypeOf<CarOwner>();
    engine::TypeOf<CarOwnerDetector>();
    engine::TypeOf<WaitingCar>();
    engine::TypeOf<WheelTarget>();
    engine::TypeOf<JobRequestPanel>();
    engine::TypeOf<MeshDeformPoints>();
    engine::TypeOf<DeformPoint>();
    engine::TypeOf<DemoBall>();
    engine::TypeOf<DeveloperTools>();
    engine::TypeOf<YardControls>();
    engine::TypeOf<GarageRoom>();
    engine::TypeOf<CarPlacementTrigger>();
    engine::TypeOf<GarageCharacter>();
    engine::TypeOf<ChoicePanel>();
    engine::TypeOf<SprayPaintColors>();
    engine::TypeOf<InteractablePoint>();
    engine::TypeOf<TriggerInfo>();
    engine::TypeOf<PaintPump>();
    engine::TypeOf<SprayAim>();
    engine::TypeOf<AIActionEndlessShoot3D>();
    engine::TypeOf<AIActionMoveTowardsPoint>();
    engine::TypeOf<AIActionRotateTowardsPoint>();
    engine::TypeOf<AIDecisionDistanceToPoint>();
    engine::TypeOf<AIDecisionTargetIsEnabled>();
    engine::TypeOf<AIActionMoveTowardsWheelSlot>();
    engine::TypeOf<AIDecisionHoldingWheel>();
    engine::TypeOf<AIDecisionBayFix>();
    engine::TypeOf<StateListener>();
    engine::TypeOf<AdvancedButton>();
    engine::TypeOf<HealthBarBinder>();
    engine::TypeOf<UpgradesManager>();
    engine::TypeOf<PointTowards>();
    engine::TypeOf<FaceCamera>();
    engine::TypeOf<WorkPose>();
    // The last of 45 calls counted from CarInfo, matching the 45 definitions above. If the two
    // counts differ, a class was added to or removed from only one list.
    engine::TypeOf<ParticleToTarget>();
    // A static call that needs no GarageWorkshop object. It stays last, so whatever it sets up
    // comes after the types above have been asked for.
    GarageWorkshop::Install();
}

}  // namespace garage
