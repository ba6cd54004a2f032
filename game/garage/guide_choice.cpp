/*
 * Turns a snapshot of the game's state into one guide text and an optional place to mark.
 * ChooseGuide goes down a fixed order of priority: a refused upgrade, a lot being bought, a
 * finished car, then silence while the bay or an accepted car is busy. Past those it joins two
 * halves, one about the next car and one about spending money, and either may be empty. The result
 * depends only on the facts passed in.
 */
#include "game/garage/guide_choice.h"

#include <cmath>

namespace garage {
namespace {

std::string Num(int n) { return std::to_string(n); }

}  // namespace

Guide ChooseGuide(const GuideFacts& f) {
    const bool canUpgrade = f.bayLevel < f.maxLevel;
    const std::string nextLevel = Num(f.bayLevel + 1);
    // A refusal counts only while a next level exists. With a price of 500 and 120 in the purse
    // the text reads "Not enough money: 500 needed, you have 120".
    if (f.upgradeRefused && canUpgrade)
        return {"Not enough money: " + Num(f.upgradePrice) + " needed, you have " + Num(f.money),
                Guide::Place::None};

    // The first lot being bought wins. Players see numbers from 1, so index 0 is named "lot 1".
    for (std::size_t i = 0; i < f.lots.size(); ++i) {
        const GuideFacts::Lot& lot = f.lots[i];
        if (!lot.forSale || !lot.buying) continue;
        const std::string name = "Buying lot " + Num(static_cast<int>(i) + 1);
        if (f.money <= 0)
            return {name + ": waiting for money, " + Num(lot.remainingPrice) +
                        " to pay\nFinish more cars to earn it",
                    Guide::Place::None};
        return {name + ": stay in it, " + Num(lot.remainingPrice) + " to go", Guide::Place::None};
    }

    // Tested before bayWorking, so the finished car is announced even if the bay still reports
    // work. The place keeps its default, None.
    if (f.bayFinishedCar) return {"Car done! You drive it out in a moment"};
    // The bay's stages and an accepted car's own hints say what to do then.
    if (f.bayWorking) return {};
    for (const GuideFacts::Lot& lot : f.lots)
        if (lot.carBusy) return {};

    std::string first;
    const GuideFacts::Lot* soonest = nullptr;
    bool waiting = false;
    bool returned = false;
    for (const GuideFacts::Lot& lot : f.lots) {
        waiting = waiting || lot.carWaiting;
        returned = returned || lot.carReturned;
        // The strict comparison keeps the earlier lot when two countdowns are equal.
        if (lot.counting && (!soonest || lot.secondsLeft < soonest->secondsLeft)) soonest = &lot;
    }
    if (waiting)
        first = "A car is waiting: walk up to its owner";
    else if (soonest)
        first = "Next car in " + Num(static_cast<int>(std::ceil(soonest->secondsLeft))) + "s";
    else if (returned)
        first = "Paid! The next car comes soon";

    Guide guide;
    std::string second;
    // The player already stands on the spot, so the price is told whether or not it can be paid,
    // and no place is marked.
    if (f.onUpgradeSpot && canUpgrade) {
        second = f.money >= f.upgradePrice
                     ? (f.keys ? "Click" : "Tap") + std::string(" Upgrade: level ") + nextLevel +
                           " for " + Num(f.upgradePrice)
                     : "Level " + nextLevel + " costs " + Num(f.upgradePrice) + ": you have " +
                           Num(f.money);
    } else if (canUpgrade && f.upgradeSpotShown && f.money >= f.upgradePrice) {
        // Comes before the lots, so an upgrade the purse can pay is suggested ahead of a lot it
        // can pay.
        second = "Upgrade the bay for " + Num(f.upgradePrice) + ": step on the blue pin";
        guide.place = Guide::Place::UpgradeSpot;
    } else {
        int dearest = -1;  // the first lot for sale the purse cannot pay yet
        // Stops at the first affordable lot, even if a later one is cheaper. With 150 in the purse
        // and lots at 300, 100 and 50, lot 1 is remembered in dearest and lot 2 is suggested. With
        // 40 none fits, so the text after the loop quotes lot 1 at 300.
        for (std::size_t i = 0; i < f.lots.size() && second.empty(); ++i) {
            const GuideFacts::Lot& lot = f.lots[i];
            if (!lot.forSale) continue;
            if (f.money >= lot.remainingPrice) {
                second = "Lot " + Num(static_cast<int>(i) + 1) + " is for sale for " +
                         Num(lot.remainingPrice) + ": go to the blue pin";
                guide.place = Guide::Place::Lot;
                guide.lot = static_cast<int>(i);
            } else if (dearest < 0) {
                dearest = static_cast<int>(i);
            }
        }
        if (second.empty() && dearest >= 0)
            second = "Lot " + Num(dearest + 1) +
                     " for sale: " + Num(f.lots[static_cast<std::size_t>(dearest)].remainingPrice) +
                     ", you have " + Num(f.money);
    }
    // The line break goes in only when both halves have text.
    guide.text = first.empty() ? second : second.empty() ? first : first + "\n" + second;
    if (guide.text.empty()) guide.place = Guide::Place::None;
    return guide;
}

}  // namespace garage
