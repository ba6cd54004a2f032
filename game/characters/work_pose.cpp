#include "game/characters/work_pose.h"

#include "engine/scene/game_object.h"
#include "game/garage/garage_character.h"

namespace garage {

engine::WalkPose WorkPose::PoseFor(const GarageCharacter& worker) {
    if (worker.IsRepairing()) return engine::WalkPose::Hammer;
    if (worker.IsPainting()) return engine::WalkPose::Spray;
    // A part let go of still shows in the hand until it is released.
    if (worker.IsHoldingWheel() || worker.IsHoldingPart() || worker.GrabbedPartInfo().get())
        return engine::WalkPose::Carry;
    return engine::WalkPose::None;
}

void WorkPose::Update() {
    const GarageCharacter* worker = gameObject().GetComponent<GarageCharacter>();
    engine::ProceduralWalk* walk = gameObject().GetComponent<engine::ProceduralWalk>();
    if (worker && walk) walk->SetPose(PoseFor(*worker));
}

}  // namespace garage
