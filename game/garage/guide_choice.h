#pragma once
// What the guide line says when no step's own hint is up: the next thing worth doing, read
// from the game's state (a plain picture of it, so the choice can be tested on its own), and
// the place to mark, if any. Text only: it changes nothing in the game.

#include <string>
#include <vector>

namespace garage {

struct GuideFacts {
    struct Lot {
        bool forSale = false;    ///< unlocked, not yet bought
        int remainingPrice = 0;  ///< of a lot for sale
        bool buying = false;     ///< the worker stands in it while it is for sale
        bool counting = false;   ///< owned, between cars: the countdown runs
        float secondsLeft = 0.0f;
        bool carWaiting = false;   ///< its deal is on offer
        bool carBusy = false;      ///< its deal is accepted and its car not yet handed back
        bool carReturned = false;  ///< its car is back, the deal not yet gone
    };

    int money = 0;
    std::vector<Lot> lots;        ///< in the manager's order: lot 1 first
    bool bayFinishedCar = false;  ///< the bay is done and the car not yet handed back
    bool bayWorking = false;
    int bayLevel = 1;
    int maxLevel = 3;
    int upgradePrice = 0;  ///< of the bay's next level
    bool upgradeSpotShown = false;
    bool onUpgradeSpot = false;   ///< the upgrade button is offered
    bool upgradeRefused = false;  ///< an Upgrade click the purse could not pay, just now
    bool keys = false;            ///< keys or the mouse used last: buttons are clicked, not tapped
};

struct Guide {
    enum class Place { None, Lot, UpgradeSpot };

    std::string text;  ///< empty: the line stays hidden
    Place place = Place::None;
    int lot = -1;  ///< with Place::Lot: the index in GuideFacts::lots
};

Guide ChooseGuide(const GuideFacts& facts);

}  // namespace garage
