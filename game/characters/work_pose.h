#pragma once
// What a worker's arms show of the work: sets the ProceduralWalk beside it to the pose of what
// its GarageCharacter does or holds, every frame. At a dent the hammer swings, while painting
// the spray arm is held out, with a wheel or a part in hand both arms carry it; otherwise the
// arms swing with the walk. Without either component it does nothing. Main thread only.

#include "engine/character/procedural_walk.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace garage {

class GarageCharacter;

class WorkPose : public engine::Component {
public:
    /// The pose for what `worker` does now: the hammer over the spray over carrying.
    static engine::WalkPose PoseFor(const GarageCharacter& worker);

    void Update() override;

    static void Reflect(auto&) {}
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::WorkPose);
