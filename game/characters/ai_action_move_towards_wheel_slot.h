#pragma once
// An AI action that walks the character (like AIActionMoveTowardsPoint, optionally running) to
// the nearest wheel slot of `bay`'s car that waits for the AI: a slot whose marker for the AI
// (WheelTarget.targetAi) is shown and that the bay has not fitted yet. The bay's fitted flags
// count too because a wheel the player fits leaves the AI's markers up. With no such slot, no
// bay, or outside the bay's Wheels stage, the character stands still. A slot on the car's far
// side is reached round the car's nearer end (past the slots by `detourMargin`), since a
// straight walk would push against the body. Called by the AI brain only.

#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/game_object.h"
#include "game/characters/ai_action_move_towards_point.h"
#include "game/garage/garage_room.h"

namespace garage {

class AIActionMoveTowardsWheelSlot : public AIActionMoveTowardsPoint {
public:
    engine::Ref<GarageRoom> bay;
    /// How far past the end slots, along the car, the walk round the car turns, metres.
    float detourMargin = 1.4f;

    /// Picks the slot again at every tick (markers come and go as wheels are grabbed and fitted)
    /// and walks there.
    void Move() override;

    /// The slot's object walked to at the last tick, or none.
    engine::Ref<engine::GameObject> CurrentSlot() const { return point; }

    static void Reflect(auto& r) {
        // Not the point field: the slot is chosen here, a point set in the scene would be lost.
        engine::AIActionMoveTowardsTarget::Reflect(r);
        r.Field("bay", &AIActionMoveTowardsWheelSlot::bay).Required();
        r.Field("ToRun", &AIActionMoveTowardsWheelSlot::ToRun);
        r.Field("detourMargin", &AIActionMoveTowardsWheelSlot::detourMargin);
        r.Property("CurrentSlot", &AIActionMoveTowardsWheelSlot::CurrentSlot);
        r.Method("Move", &AIActionMoveTowardsWheelSlot::Move);
    }

private:
    engine::GameObject* NearestOpenSlot() const;
    /// Where to head first for a slot on the car's far side, in world space; none when the way
    /// to the slot is clear.
    std::optional<glm::vec3> DetourToward(const engine::GameObject& slot) const;
    /// Whether a solid collider other than the car's or a character's stands across the car's
    /// end at `end` along it (car space), where the walk round would pass.
    static bool Blocked(const engine::Transform& body, float end, float halfWidth);
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::AIActionMoveTowardsWheelSlot);
