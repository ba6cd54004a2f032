#pragma once
// A shot in flight: give its object a Rigidbody and a collider. The first thing it hits that is
// not its owner's nor another shot of the same owner (a body it collides with, or a solid
// collider its trigger collider touches)
// takes `damage` on its Health, if it has one, and the projectile destroys itself; it goes
// after `lifetime` seconds anyway (at once for NaN or 0 or less). Passing through trigger
// volumes (zones, other triggers) is not a hit. Main thread only.

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class Projectile : public Component {
public:
    int damage = 10;
    float lifetime = 3.0f;  ///< seconds
    /// Never hit: the shooter (ProjectileWeapon sets it to its holder).
    Ref<GameObject> owner;

    /// Whether it has hit something (it is then on its way out).
    bool spent() const { return spent_; }

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    static void Reflect(auto& r) {
        r.Field("damage", &Projectile::damage);
        r.Field("lifetime", &Projectile::lifetime);
        r.Field("owner", &Projectile::owner).ReadOnly();
        r.Property("spent", &Projectile::spent);
    }

private:
    void Hit(const GameObject& other);

    double born_ = 0.0;
    bool spent_ = false;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::Projectile);
