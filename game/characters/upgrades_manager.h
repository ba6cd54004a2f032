#pragma once
// Sells damage upgrades for the player character's melee weapon, paid from the character
// framework's point total (not the garage purse), with a cool-down between upgrades. The one
// instance is kept for good. It will hold the upgraded melee weapon once the framework has
// weapons and a point total; until then an upgrade request does nothing.

#include "engine/core/ref.h"
#include "engine/scene/game_object.h"
#include "engine/scene/singleton.h"

namespace garage {

class UpgradesManager : public engine::PersistentSingleton<UpgradesManager> {
public:
    engine::Ref<engine::GameObject> PlayerCharacter;  ///< whose weapon is upgraded
    float DelayUpgrade = 1.0f;                        ///< least seconds between two upgrades
    int DamageToAddPerUpgrade = 1;
    int UpgradeCost = 10;  ///< points taken per upgrade

    void UpgradePlayerWeapon() {}

    static void Reflect(auto& r) {
        r.Field("PlayerCharacter", &UpgradesManager::PlayerCharacter);
        r.Field("DelayUpgrade", &UpgradesManager::DelayUpgrade);
        r.Field("DamageToAddPerUpgrade", &UpgradesManager::DamageToAddPerUpgrade);
        r.Field("UpgradeCost", &UpgradesManager::UpgradeCost);
        r.Field("lastUpgradeTime", &UpgradesManager::lastUpgradeTime);
        r.Method("UpgradePlayerWeapon", &UpgradesManager::UpgradePlayerWeapon);
    }

private:
    float lastUpgradeTime = 0.0f;  ///< game clock at the last upgrade
};

}  // namespace garage
