#pragma once
// Sells damage upgrades for the player character's melee weapon, paid from the character
// framework's point total (GamePoints, not the garage purse), with a cool-down between upgrades.
// The one instance is kept for good (a persistent singleton).
//
// UpgradePlayerWeapon, bound to a button: refused (no points taken, cool-down not restarted)
// while fewer than DelayUpgrade seconds of game clock have passed since the last upgrade (since
// 0 before the first, so also early in a game), with fewer than UpgradeCost points, or with no
// melee weapon. The weapon is the current one of the weapon-handling ability on PlayerCharacter
// (or below it), found on first use and kept even if the character switches weapons; a kept
// weapon that was destroyed is looked up again. It then gains DamageToAddPerUpgrade damage
// (saturating, never wrapping past INT_MAX), pays, and refreshes the points display.

#include "engine/character/melee_weapon.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/game_object.h"
#include "engine/scene/singleton.h"

namespace garage {

class UpgradesManager : public engine::PersistentSingleton<UpgradesManager> {
public:
    engine::Ref<engine::GameObject> PlayerCharacter;  ///< whose weapon is upgraded
    float DelayUpgrade = 1.0f;                        ///< least seconds between two upgrades
    int DamageToAddPerUpgrade = 1;
    int UpgradeCost = 10;  ///< points taken per upgrade

    void UpgradePlayerWeapon();

    static void Reflect(auto& r) {
        r.Field("PlayerCharacter", &UpgradesManager::PlayerCharacter).Required();
        r.Field("DelayUpgrade", &UpgradesManager::DelayUpgrade);
        r.Field("DamageToAddPerUpgrade", &UpgradesManager::DamageToAddPerUpgrade);
        r.Field("UpgradeCost", &UpgradesManager::UpgradeCost);
        r.Field("weapon", &UpgradesManager::weapon).ReadOnly();
        r.Property("lastUpgradeTime", &UpgradesManager::LastUpgradeTime);
        r.Method("UpgradePlayerWeapon", &UpgradesManager::UpgradePlayerWeapon);
    }

private:
    float LastUpgradeTime() const { return static_cast<float>(lastUpgradeTime); }

    engine::Ref<engine::MeleeWeapon> weapon;
    double lastUpgradeTime = 0.0;  ///< game clock at the last upgrade, in the clock's precision
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::UpgradesManager);
