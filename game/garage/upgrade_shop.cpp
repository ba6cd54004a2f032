/*
 * Sells bay levels and writes the labels from the bay's current level. Upgrade checks the level,
 * takes the payment and only then raises the level, so a refused purchase changes neither the bay
 * nor the texts.
 */
#include "game/garage/upgrade_shop.h"

#include <string>

#include "engine/scene/game_object.h"
#include "game/business/purse.h"
#include "game/garage/garage_room.h"

namespace garage {

void UpgradeShop::ShowTexts(const GarageRoom& bay, const Display& display) {
    // The price shown is for the next step: a bay at level 2 shows 2 × 700 = 1400.
    if (display.price) display.price->text = std::to_string(Price(bay.Level()));
    if (display.level) display.level->text = "Level " + std::to_string(bay.Level());
}

void UpgradeShop::ShowButton(GarageRoom* bay, const Display& display, engine::GameObject* button,
                             bool enabled) {
    if (bay) ShowTexts(*bay, display);
    if (button) button->SetActive(enabled);
}

void UpgradeShop::Upgrade(GarageRoom* bay, Purse& purse, const Display& display,
                          const engine::Time& now) {
    if (!bay) return;
    const int level = bay->Level();
    // A level below 1 (a scene's mistake) would make the upgrade free: refused like level 3.
    if (level < 1 || level >= kMaxLevel) return;
    // The price comes from the level read before the upgrade; paying after it would charge for the
    // step beyond.
    if (!purse.Pay(Price(level), LedgerKind::BayUpgrade, bay->gameObject().name(), now)) return;
    bay->Upgrade();
    ShowTexts(*bay, display);
}

}  // namespace garage
