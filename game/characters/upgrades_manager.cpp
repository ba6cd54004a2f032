/*
 * Trades points for weapon damage in a single call. All refusals come first, so the damage, the
 * points and the cool-down change together or not at all.
 */
#include "game/characters/upgrades_manager.h"

#include <algorithm>
#include <limits>

#include "engine/character/character_handle_weapon.h"
#include "engine/character/game_points.h"
#include "engine/character/points_display.h"

namespace garage {

void UpgradesManager::UpgradePlayerWeapon() {
    const double now = time().time;
    // Written so that a NaN delay refuses rather than lifting the cool-down.
    if (!engine::DurationReached(now - lastUpgradeTime, DelayUpgrade)) return;
    engine::GamePoints* points = engine::GamePoints::Instance();
    if (!points || points->points() < UpgradeCost) return;
    // Looked up only while the reference is empty, so a failed search is tried again on the next
    // call.
    if (!weapon)
        if (const engine::GameObject* player = PlayerCharacter.get())
            if (const auto* hands = player->GetComponentInChildren<engine::CharacterHandleWeapon>())
                weapon = hands->currentWeapon.As<engine::MeleeWeapon>();
    engine::MeleeWeapon* melee = weapon.get();
    if (!melee) return;
    // Added in 64 bits: 2147483647 plus 1 would overflow an int, but here it is clamped back to
    // 2147483647.
    const long long damage = static_cast<long long>(melee->damageCaused) + DamageToAddPerUpgrade;
    melee->SetDamage(static_cast<int>(std::clamp<long long>(damage, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max())));
    // The total was at least UpgradeCost above, so paying a positive cost cannot take it below
    // zero.
    points->SetPoints(static_cast<long long>(points->points()) - UpgradeCost);
    if (engine::PointsDisplay* display = engine::PointsDisplay::Instance())
        display->RefreshPoints();
    lastUpgradeTime = now;
}

}  // namespace garage
