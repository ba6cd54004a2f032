#pragma once
// A slot of a car, as a trigger volume: one of the four wheel slots or a body-part slot. A
// worker carrying a wheel or a part who enters it asks the manager's focused bay to fit it.
// Main thread only.

#include "engine/core/ref.h"
#include "engine/fx/feedback_player.h"
#include "engine/physics/collider.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/part_type.h"
#include "game/garage/garage_character.h"

namespace garage {

class TriggerInfo : public engine::Component {
public:
    /// A wheel slot for the four wheel values (0 to 3), a body-part slot for any other.
    PartType ColliderType = PartType::WheelFrontRight;

    /// A worker (a GarageCharacter on the entering collider's own object) becomes currentChar. At
    /// a wheel slot, a wheel it holds is offered to the bay with this slot and that worker; once
    /// fitted, `wheel` shows and feedbackOnPutWheel plays. At a body-part slot, a part it holds
    /// is offered to the bay. Anything else, or no focused bay, changes nothing more.
    void OnTriggerEnter(engine::Collider& other) override;

    /// The worker that last entered the slot, or none.
    GarageCharacter* CurrentCharacter() const { return currentChar.get(); }

    static void Reflect(auto& r) {
        r.Field("ColliderType", &TriggerInfo::ColliderType);
        r.Field("wheel", &TriggerInfo::wheel);
        r.Field("feedbackOnPutWheel", &TriggerInfo::feedbackOnPutWheel);
        r.Field("currentChar", &TriggerInfo::currentChar).ReadOnly();
        r.Field("tempChar", &TriggerInfo::tempChar).ReadOnly();
    }

private:
    engine::Ref<engine::GameObject> wheel;  ///< shown in a wheel slot once a wheel is fitted
    engine::Ref<engine::FeedbackPlayer> feedbackOnPutWheel;
    engine::Ref<GarageCharacter> currentChar;  ///< the worker that last entered the slot
    engine::Ref<GarageCharacter> tempChar;     ///< found on the last collider in, or none
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::TriggerInfo);
