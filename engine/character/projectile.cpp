/*
 * Turns the first contact that counts into one hit, or ends the shot when its lifetime runs out.
 * Both contact callbacks lead to Hit, which passes over the shooter, the shot's own parts and its
 * sibling shots. Whichever end comes first sets spent_, and that shuts out the other.
 */
#include "engine/character/projectile.h"

#include "engine/character/health.h"
#include "engine/character/weapon.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

void Projectile::Start() { born_ = time().time; }

void Projectile::FixedUpdate() {
    if (!spent_ && DurationReached(time().time - born_, Weapon::Duration(lifetime))) {
        spent_ = true;
        scene().Destroy(&gameObject());
    }
}

void Projectile::OnCollisionEnter(const Collision& collision) {
    if (const Collider* other = collision.collider.get()) Hit(other->gameObject());
}

void Projectile::OnTriggerEnter(Collider& other) {
    if (!other.isTrigger) Hit(other.gameObject());
}

void Projectile::Hit(const GameObject& other) {
    if (spent_) return;
    GameObject* shooter = owner.get();
    if (shooter && other.transform().IsChildOf(shooter->transform())) return;
    if (other.transform().IsChildOf(transform())) return;
    // A stream of shots from one muzzle touches itself; that is no hit.
    if (const Projectile* sibling = other.GetComponentInParent<Projectile>();
        sibling && sibling->owner == owner)
        return;
    // Set before the damage, so that nothing its listeners set off, nor a further contact before
    // the object is gone, counts as a second hit.
    spent_ = true;
    if (Health* health = Health::Struck(other, shooter)) health->Damage(damage, shooter);
    scene().Destroy(&gameObject());
}

}  // namespace engine
