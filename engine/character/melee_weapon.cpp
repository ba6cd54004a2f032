/*
 * Damages each Health found in a turned box, at most once per use. Use empties struck_ and strikes
 * at once; WhileInUse strikes again with the same list, which remembers victims between strikes.
 */
#include "engine/character/melee_weapon.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "engine/character/health.h"
#include "engine/core/finite.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {}  // namespace

bool MeleeWeapon::Use() {
    struck_.clear();
    Strike();
    return true;
}

void MeleeWeapon::Strike() {
    const Transform& t = transform();
    const glm::vec3 center = t.TransformPoint(areaOffset);
    // A mirrored scale would give negative extents: size 2 at scale -1 still gives half 1.
    const glm::vec3 half = glm::abs(areaSize * t.lossyScale()) * 0.5f;
    if (!IsFinite(center) || !IsFinite(half)) return;
    GameObject& holder = Holder();
    // Gather first: damage may switch objects off, and the query's pointers live only until
    // the scene changes.
    std::vector<Ref<Health>> victims;
    for (Collider* collider : PhysicsWorld::Of(scene()).OverlapBox(center, half, t.rotation())) {
        Health* health = Health::Struck(collider->gameObject(), &holder);
        if (!health || health->transform().IsChildOf(transform())) continue;
        const Ref<Health> ref(health);
        // Several colliders may lead to one Health: victims catches repeats within this strike,
        // struck_ those from earlier ones.
        if (std::find(struck_.begin(), struck_.end(), ref) != struck_.end() ||
            std::find(victims.begin(), victims.end(), ref) != victims.end())
            continue;
        victims.push_back(ref);
    }
    for (const Ref<Health>& victim : victims) {
        struck_.push_back(victim);
        // Resolved only now, as damage to an earlier victim may have destroyed this one.
        if (Health* health = victim.get()) health->Damage(damageCaused, &holder);
    }
}

}  // namespace engine
