/*
 * Start schedules the ball's removal, and the first collision that brings contact points fixes the
 * hit position, which later collisions leave alone.
 */
#include "game/garage/demo_ball.h"

#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace garage {

void DemoBall::Start() { Invoke("Vanish", lifetime); }

void DemoBall::Vanish() { scene().Destroy(&gameObject()); }

void DemoBall::OnCollisionEnter(const engine::Collision& collision) {
    if (hasHit_ || collision.contacts.empty()) return;
    hasHit_ = true;
    firstHitPoint_ = collision.contacts.front().point;
}

}  // namespace garage
