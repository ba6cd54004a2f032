#pragma once
// The bay upgrades on sale through the upgrade button: level L to L + 1 for L × 700, up to
// level 3, paid from the purse; the price and level texts follow the bay shown. The labels and
// the button are the manager's scene fields, passed in. Main thread only.

#include "engine/core/time.h"
#include "engine/ui/ui_label.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace garage {

class GarageRoom;
class Purse;

class UpgradeShop {
public:
    static constexpr int kPricePerLevel = 700;
    static constexpr int kMaxLevel = 3;
    /// What going from `level` to the next costs.
    static constexpr int Price(int level) { return level * kPricePerLevel; }

    struct Display {
        engine::UiLabel* price = nullptr;
        engine::UiLabel* level = nullptr;
    };

    /// Refreshes the texts for `bay` (none: nothing), then shows or hides `button`.
    static void ShowButton(GarageRoom* bay, const Display& display, engine::GameObject* button,
                           bool enabled);
    /// Buys one level for `bay` when it is from 1 to below 3 and `purse` holds its price, then
    /// refreshes the texts.
    static void Upgrade(GarageRoom* bay, Purse& purse, const Display& display,
                        const engine::Time& now);

private:
    static void ShowTexts(const GarageRoom& bay, const Display& display);
};

}  // namespace garage
