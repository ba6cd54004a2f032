/*
 * Makes the engine's component classes known to the type registry in two steps: a macro line per
 * class compiles its registration into this translation unit, and RegisterEngineTypes then asks
 * for each class's type once, so that scene data can name it. Both lists hold the same classes in
 * the same order, so they can be compared line by line. The includes above the lists bring in the
 * class definitions that the registrations refer to. The function has to run before a scene is
 * loaded, since a class is otherwise known only after some code has used its type.
 */
#include "engine/app/engine_types.h"

#include "engine/camera/follow_camera.h"
#include "engine/character/ai_action_move_towards_target.h"
#include "engine/character/ai_action_rotate_towards_target.h"
#include "engine/character/ai_action_shoot.h"
#include "engine/character/ai_brain.h"
#include "engine/character/ai_decision_distance_to_target.h"
#include "engine/character/character.h"
#include "engine/character/character_handle_weapon.h"
#include "engine/character/character_movement.h"
#include "engine/character/character_run.h"
#include "engine/character/game_points.h"
#include "engine/character/health.h"
#include "engine/character/melee_weapon.h"
#include "engine/character/points_display.h"
#include "engine/character/procedural_walk.h"
#include "engine/character/projectile.h"
#include "engine/character/projectile_weapon.h"
#include "engine/character/vehicle_driving.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/fx/feedback_player.h"
#include "engine/fx/particle_system.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/paint/channel_counter.h"
#include "engine/paint/channel_counter_fill.h"
#include "engine/paint/channel_counter_text.h"
#include "engine/paint/decal_painter.h"
#include "engine/paint/paintable_texture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/trigger_events.h"
#include "engine/physics/vehicle.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/contact_shadow.h"
#include "engine/render/directional_light.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/scene/game_object.h"  // Ref<GameObject> fields need the whole class
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_slider.h"

// Each class's registration is compiled here once; its header declares it extern (type_of.h).
ENGINE_DEFINE_TYPE(engine::MeshFilter);
// A new component class needs its include above, a line in this list and a TypeOf call in
// RegisterEngineTypes. Without the line here, the extern declaration in its header has no
// definition to link against; a second line elsewhere would define it twice.
ENGINE_DEFINE_TYPE(engine::MeshRenderer);
ENGINE_DEFINE_TYPE(engine::Camera);
ENGINE_DEFINE_TYPE(engine::DirectionalLight);
ENGINE_DEFINE_TYPE(engine::Environment);
ENGINE_DEFINE_TYPE(engine::PointLight);
ENGINE_DEFINE_TYPE(engine::ContactShadow);
ENGINE_DEFINE_TYPE(engine::FollowCamera);
ENGINE_DEFINE_TYPE(engine::BoxCollider);
ENGINE_DEFINE_TYPE(engine::SphereCollider);
ENGINE_DEFINE_TYPE(engine::CapsuleCollider);
ENGINE_DEFINE_TYPE(engine::MeshCollider);
ENGINE_DEFINE_TYPE(engine::Rigidbody);
ENGINE_DEFINE_TYPE(engine::TriggerEvents);
ENGINE_DEFINE_TYPE(engine::Vehicle);
ENGINE_DEFINE_TYPE(engine::ParticleSystem);
ENGINE_DEFINE_TYPE(engine::FeedbackPlayer);
ENGINE_DEFINE_TYPE(engine::UiLabel);
ENGINE_DEFINE_TYPE(engine::UiImage);
ENGINE_DEFINE_TYPE(engine::UiSlider);
ENGINE_DEFINE_TYPE(engine::UiButton);
ENGINE_DEFINE_TYPE(engine::OffscreenIndicator);
ENGINE_DEFINE_TYPE(engine::Character);
ENGINE_DEFINE_TYPE(engine::CharacterMovement);
ENGINE_DEFINE_TYPE(engine::CharacterRun);
ENGINE_DEFINE_TYPE(engine::ProceduralWalk);
ENGINE_DEFINE_TYPE(engine::VehicleDriving);
ENGINE_DEFINE_TYPE(engine::CharacterHandleWeapon);
ENGINE_DEFINE_TYPE(engine::MeleeWeapon);
ENGINE_DEFINE_TYPE(engine::ProjectileWeapon);
ENGINE_DEFINE_TYPE(engine::Projectile);
ENGINE_DEFINE_TYPE(engine::Health);
ENGINE_DEFINE_TYPE(engine::GamePoints);
ENGINE_DEFINE_TYPE(engine::PointsDisplay);
ENGINE_DEFINE_TYPE(engine::AIActionShoot);
ENGINE_DEFINE_TYPE(engine::AIBrain);
ENGINE_DEFINE_TYPE(engine::AIActionMoveTowardsTarget);
ENGINE_DEFINE_TYPE(engine::AIActionRotateTowardsTarget);
ENGINE_DEFINE_TYPE(engine::AIDecisionDistanceToTarget);
ENGINE_DEFINE_TYPE(engine::PaintableTexture);
ENGINE_DEFINE_TYPE(engine::DecalPainter);
ENGINE_DEFINE_TYPE(engine::ChannelCounter);
ENGINE_DEFINE_TYPE(engine::ChannelCounterFill);
ENGINE_DEFINE_TYPE(engine::ChannelCounterText);
// The one class here that lives outside engine, in a namespace with its own name. These lines
// stand at global scope, which is why the others are written with engine:: in front.
ENGINE_DEFINE_TYPE(MeshDeformer::MeshDeformer);

namespace engine {

// Works by the side effect of TypeOf: each result is thrown away, and the call alone makes the
// registry know the class. A class left out here still compiles, but a scene that names it before
// any code has asked for its type would not find it.
void RegisterEngineTypes() {
    TypeOf<MeshFilter>();
    TypeOf<MeshRenderer>();
    TypeOf<Camera>();
    TypeOf<DirectionalLight>();
    TypeOf<Environment>();
    TypeOf<PointLight>();
    TypeOf<ContactShadow>();
    TypeOf<FollowCamera>();
    TypeOf<BoxCollider>();
    TypeOf<SphereCollider>();
    TypeOf<CapsuleCollider>();
    TypeOf<MeshCollider>();
    TypeOf<Rigidbody>();
    TypeOf<TriggerEvents>();
    TypeOf<Vehicle>();
    TypeOf<ParticleSystem>();
    TypeOf<FeedbackPlayer>();
    TypeOf<UiLabel>();
    TypeOf<UiImage>();
    TypeOf<UiSlider>();
    TypeOf<UiButton>();
    TypeOf<OffscreenIndicator>();
    TypeOf<Character>();
    TypeOf<CharacterMovement>();
    TypeOf<CharacterRun>();
    TypeOf<ProceduralWalk>();
    TypeOf<VehicleDriving>();
    TypeOf<CharacterHandleWeapon>();
    TypeOf<MeleeWeapon>();
    TypeOf<ProjectileWeapon>();
    TypeOf<Projectile>();
    TypeOf<Health>();
    TypeOf<GamePoints>();
    TypeOf<PointsDisplay>();
    TypeOf<AIActionShoot>();
    TypeOf<AIBrain>();
    TypeOf<AIActionMoveTowardsTarget>();
    TypeOf<AIActionRotateTowardsTarget>();
    TypeOf<AIDecisionDistanceToTarget>();
    TypeOf<PaintableTexture>();
    TypeOf<DecalPainter>();
    TypeOf<ChannelCounter>();
    TypeOf<ChannelCounterFill>();
    TypeOf<ChannelCounterText>();
    // From inside engine this finds the global namespace MeshDeformer because engine has nothing
    // of that name in view; a class engine::MeshDeformer would hide it and break this line.
    TypeOf<MeshDeformer::MeshDeformer>();
}

}  // namespace engine
