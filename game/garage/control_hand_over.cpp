#include "game/garage/control_hand_over.h"

#include <glm/vec3.hpp>

#include "engine/character/movement_ability.h"
#include "engine/input/move_input.h"
#include "engine/scene/transform.h"
#include "game/garage/garage_character.h"

namespace garage {
namespace {

// Walking or driving alike.
void PermitMovement(engine::Character& character, bool permitted) {
    for (auto* movement : character.gameObject().GetComponents<engine::MovementAbility>())
        permitted ? movement->Permit() : movement->Forbid();
}

}  // namespace

void ControlHandOver::Start(engine::Scene& scene, GarageCharacter* worker) {
    if (!worker) return;
    current_ = worker->gameObject().GetComponent<engine::Character>();
    engine::MoveInput::Of(scene).Hold(&worker->gameObject());
}

void ControlHandOver::SwitchTo(engine::Scene& scene, engine::Ref<engine::Character> character,
                               engine::Ref<engine::GameObject> spawnPoint, bool toHideCurrent,
                               const engine::Ref<engine::FollowCamera>& camera) {
    engine::Character* next = character.get();
    if (!next) return;
    engine::Character* current = current_.get();
    if (current) {
        current->Freeze();
        PermitMovement(*current, false);
        if (toHideCurrent) {
            if (engine::GameObject* model = current->model.get()) model->SetActive(false);
            // Set aside, not switched off: nothing bumps into where he stood, and the triggers
            // he stands in hear no leave he did not make.
            for (auto* collider : current->gameObject().GetComponents<engine::Collider>())
                if (!collider->isAside()) {
                    collider->SetAside(true);
                    hiddenColliders_.emplace_back(collider);
                }
        }
        if (GarageCharacter* worker = current->gameObject().GetComponent<GarageCharacter>())
            worker->OnEnterCar();
    }
    PermitMovement(*next, true);
    if (engine::GameObject* model = next->model.get()) model->SetActive(true);
    std::erase_if(hiddenColliders_, [next](const engine::Ref<engine::Collider>& collider) {
        engine::Collider* c = collider.get();
        if (c && &c->gameObject() != &next->gameObject()) return false;
        if (c) c->SetAside(false);
        return true;
    });
    next->Unfreeze();
    if (GarageCharacter* worker = next->gameObject().GetComponent<GarageCharacter>())
        worker->OnExitCar();
    if (engine::GameObject* spawn = spawnPoint.get()) {
        glm::vec3 at = spawn->transform().position();
        // Out of a car left against a wall or a door post, the worker steps out where there is
        // room on the car's side of it, not into the wall, where he would stick.
        if (current && current != next && next->walks)
            at = next->FreePlaceNear(
                at, current->transform().position(),
                current->gameObject().GetComponentInChildren<engine::Collider>());
        next->transform().SetPosition(at);
    }
    current_ = character;
    engine::MoveInput::Of(scene).Hold(&next->gameObject());
    if (engine::FollowCamera* follow = camera.get()) follow->SetTarget(&next->transform());
}

}  // namespace garage
