/*
 * Polls the keys on every Update: E toggles the car, and the orbit keys turn the camera. Whether
 * the player is driving is not stored here: driving() asks the scene's move input who holds it,
 * and ToggleCar chooses getting in or out from that answer, so a control switch made elsewhere is
 * respected too.
 */
#include "game/garage/yard_controls.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/character/character.h"
#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/garage/garage_manager.h"

namespace garage {

void YardControls::Update() {
    engine::Input& input = engine::Input::Of(scene());
    if (input.GetKeyDown(engine::Key::E)) ToggleCar();

    if (engine::FollowCamera* follow = followCamera.get()) {
        // Scaled by frame time to keep the speed independent of the frame rate: 75 degrees per
        // second over 0.02 s gives 1.5 degrees.
        const float step = orbitSpeed * time().deltaTime;
        // J / L swing it round, I / K up and down: WASD and the arrows walk the worker.
        const float yaw = (input.GetKey(engine::Key::L) ? step : 0.0f) -
                          (input.GetKey(engine::Key::J) ? step : 0.0f);
        const float pitch = (input.GetKey(engine::Key::I) ? step : 0.0f) -
                            (input.GetKey(engine::Key::K) ? step : 0.0f);
        // Opposite keys held together cancel to 0, and Orbit is then not called for them alone.
        if (yaw != 0.0f || pitch != 0.0f) follow->Orbit(yaw, pitch);
    }
}

bool YardControls::driving() const {
    const engine::GameObject* c = car.get();
    return c && engine::MoveInput::Of(scene()).holder() == c;
}

void YardControls::ToggleCar() {
    GarageManager* manager = GarageManager::Instance();
    engine::GameObject* w = worker.get();
    engine::GameObject* c = car.get();
    if (!manager || !w || !c) return;
    engine::Character* walker = w->GetComponent<engine::Character>();
    engine::Character* driver = c->GetComponent<engine::Character>();
    if (!walker || !driver) return;
    if (!driving()) {
        glm::vec3 apart = w->transform().position() - c->transform().position();
        apart.y = 0.0f;
        // Written as a negated <= so that a distance that is not a number also refuses entry.
        if (!w->activeInHierarchy() || !(glm::length(apart) <= enterDistance)) return;
        manager->SwitchControlTo(driver, nullptr, true);
    } else {
        // Beside the door at the height it got in at (on the ground), whatever the car's lean.
        const engine::Transform& at = c->transform();
        // The rotation turns the offset from car space to world space: for an unrotated car at
        // (10, 0, 5), the default offset gives (8.5, 0, 4.8).
        glm::vec3 out = at.position() + at.rotation() * exitOffset;
        out.y = w->transform().position().y;
        manager->SwitchControlTo(walker, nullptr, false);
        w->transform().SetPosition(out);
    }
}

}  // namespace garage
