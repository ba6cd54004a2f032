#pragma once
// Player control passed between the worker and a car: which character the player steers, the
// move input it holds and the follow camera on it. The one it leaves is frozen with its
// movement forbidden, and may be hidden: its model off and its colliders set aside (nothing
// bumps into where the worker stood, and the triggers he stands in do not hear him leave), both
// back when it takes control again. Main thread only.

#include <vector>

#include "engine/camera/follow_camera.h"
#include "engine/character/character.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace engine {
class Scene;
}  // namespace engine

namespace garage {

class GarageCharacter;

class ControlHandOver {
public:
    /// The worker, if any, is the one steered and holds the move input.
    void Start(engine::Scene& scene, GarageCharacter* worker);
    /// See GarageManager::SwitchControlTo. A null character does nothing.
    void SwitchTo(engine::Scene& scene, engine::Ref<engine::Character> character,
                  engine::Ref<engine::GameObject> spawnPoint, bool toHideCurrent,
                  const engine::Ref<engine::FollowCamera>& camera);

    engine::Character* current() const { return current_.get(); }

private:
    engine::Ref<engine::Character> current_;
    std::vector<engine::Ref<engine::Collider>> hiddenColliders_;  // set aside with a model
};

}  // namespace garage
