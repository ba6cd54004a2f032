#pragma once
// A weapon that strikes what is in front of it: each use makes a damage area live for
// activeDuration seconds, a box of areaSize around areaOffset in the weapon's own space (forward
// is -z), scaled with the object. Every Health with a solid collider in the box while it is live
// takes damageCaused once per use, its holder's never. The box is looked for at the use and at
// each physics step while it lasts, before the world steps. Main thread only.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/character/weapon.h"
#include "engine/reflect/type_of.h"

namespace engine {

class Health;

class MeleeWeapon : public Weapon {
public:
    /// Seconds the damage area stays live after the use.
    float activeDuration = 0.3f;
    int damageCaused = 10;
    glm::vec3 areaSize{1.0f};
    glm::vec3 areaOffset{0.0f, 0.0f, -1.0f};

    /// Replaces the damage each hit causes.
    void SetDamage(int damage) { damageCaused = damage; }
    /// activeDuration as the timing reads it (0 for NaN or negative).
    double ActiveDuration() const { return Duration(activeDuration); }

    static void Reflect(auto& r) {
        Weapon::Reflect(r);
        r.Field("activeDuration", &MeleeWeapon::activeDuration);
        r.Field("damageCaused", &MeleeWeapon::damageCaused);
        r.Field("areaSize", &MeleeWeapon::areaSize);
        r.Field("areaOffset", &MeleeWeapon::areaOffset);
        r.Method("SetDamage", &MeleeWeapon::SetDamage);
    }

protected:
    bool Use() override;
    double UseDuration() const override { return ActiveDuration(); }
    void WhileInUse() override { Strike(); }
    void EndUse() override { struck_.clear(); }

private:
    void Strike();

    std::vector<Ref<Health>> struck_;  // already hit by this use
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::MeleeWeapon);
