// What the guide line says for a picture of the game's state, and which place it pins: one
// case per situation a player meets between the steps that have hints of their own.

#include "game/garage/guide_choice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace garage {
namespace {

// Each case starts from a fresh Yard, lets its function change a few facts, hands the result to
// ChooseGuide and compares the exact text and the pinned place. No scene or frame is involved,
// since the choice depends on the facts passed in. The cases also fix the priorities: with 800 in
// hand both the 700 upgrade and the 300 lot are affordable, and the upgrade is the one pinned.
struct GuideCase {
    const char* name;
    std::function<void(GuideFacts&)> set;
    std::string text;
    // The default makes a case that names no place assert that nothing is pinned.
    Guide::Place place = Guide::Place::None;
    // Counts from zero while the text counts from one, so "Lot 2" goes with 1 here. It is compared
    // only when the place is a lot.
    int lot = -1;
};

// Lot 1 owned and between cars, lot 2 for sale for 300, the bay idle at level 1.
GuideFacts Yard() {
    GuideFacts f;
    f.money = 100;
    // The last two lots keep their default facts and add nothing to the guide.
    f.lots.resize(4);
    f.lots[0].counting = true;
    // The countdown is rounded up to whole seconds: 7.2 reads "8s", and 2.5 in a later case reads
    // "3s".
    f.lots[0].secondsLeft = 7.2f;
    f.lots[1].forSale = true;
    f.lots[1].remainingPrice = 300;
    f.upgradePrice = 700;
    f.upgradeSpotShown = true;
    return f;
}

class GuideChoiceTest : public ::testing::TestWithParam<GuideCase> {};

TEST_P(GuideChoiceTest, SaysWhatComesNext) {
    const GuideCase& c = GetParam();
    GuideFacts facts = Yard();
    c.set(facts);
    const Guide guide = ChooseGuide(facts);
    EXPECT_EQ(guide.text, c.text);
    EXPECT_EQ(guide.place, c.place);
    if (c.place == Guide::Place::Lot) {
        EXPECT_EQ(guide.lot, c.lot);
    }
}

// The text is matched in full, so a missing second line is as much a failure as a wrong one. A
// refused upgrade, for example, must replace even the countdown.
const GuideCase kCases[] = {
    {"CountdownAndALotThePurseCannotPay", [](GuideFacts&) {},
     "Next car in 8s\nLot 2 for sale: 300, you have 100"},
    {"ALotThePurseCanPayIsPinned", [](GuideFacts& f) { f.money = 300; },
     "Next car in 8s\nLot 2 is for sale for 300: go to the blue pin", Guide::Place::Lot, 1},
    {"TheSoonestCarOfTwoLots",
     [](GuideFacts& f) {
         // Resetting the lot removes its sale, so just the two countdowns compete; 2.5 s is sooner
         // than 7.2 s and wins.
         f.lots[1] = {};
         f.lots[1].counting = true;
         f.lots[1].secondsLeft = 2.5f;
     },
     "Next car in 3s"},
    {"AnAffordableUpgradeComesBeforeALot", [](GuideFacts& f) { f.money = 800; },
     "Next car in 8s\nUpgrade the bay for 700: step on the blue pin", Guide::Place::UpgradeSpot},
    {"NoUpgradeWhileItsSpotIsHidden",
     [](GuideFacts& f) {
         f.money = 800;
         f.upgradeSpotShown = false;
     },
     "Next car in 8s\nLot 2 is for sale for 300: go to the blue pin", Guide::Place::Lot, 1},
    {"NoUpgradePastTheTopLevel",
     [](GuideFacts& f) {
         f.money = 5000;
         f.bayLevel = 3;
         f.lots[1] = {};
     },
     "Next car in 8s"},
    {"OnTheSpotShortOfMoney", [](GuideFacts& f) { f.onUpgradeSpot = true; },
     "Next car in 8s\nLevel 2 costs 700: you have 100"},
    {"OnTheSpotWithTheMoney",
     [](GuideFacts& f) {
         f.onUpgradeSpot = true;
         // Exactly the price is enough; no money has to be left over.
         f.money = 700;
     },
     "Next car in 8s\nTap Upgrade: level 2 for 700"},
    {"OnTheSpotWithTheMoneyAndKeys",
     [](GuideFacts& f) {
         f.onUpgradeSpot = true;
         f.money = 700;
         // Changes the wording alone, from "Tap" to "Click".
         f.keys = true;
     },
     "Next car in 8s\nClick Upgrade: level 2 for 700"},
    {"ARefusedUpgradeIsAnswered", [](GuideFacts& f) { f.upgradeRefused = true; },
     "Not enough money: 700 needed, you have 100"},
    {"APurchaseWaitingForMoney",
     [](GuideFacts& f) {
         // With nothing in the purse the purchase stalls and the guide suggests earning; with the
         // default 100 it tells the player to stay.
         f.money = 0;
         f.lots[1].buying = true;
         f.lots[1].remainingPrice = 120;
     },
     "Buying lot 2: waiting for money, 120 to pay\nFinish more cars to earn it"},
    {"APurchasePaying", [](GuideFacts& f) { f.lots[1].buying = true; },
     "Buying lot 2: stay in it, 300 to go"},
    {"TheFinishedCarAboutToRollOut",
     [](GuideFacts& f) {
         f.bayFinishedCar = true;
         f.lots[0] = {};
         f.lots[0].carBusy = true;
     },
     "Car done! You drive it out in a moment"},
    {"QuietWhileTheBayWorks", [](GuideFacts& f) { f.bayWorking = true; }, ""},
    {"QuietWhileACarIsOnItsWay",
     [](GuideFacts& f) {
         f.lots[0] = {};
         f.lots[0].carBusy = true;
     },
     ""},
    {"AWaitingCarFirst",
     [](GuideFacts& f) {
         f.lots[0] = {};
         f.lots[0].carWaiting = true;
         f.money = 300;
     },
     "A car is waiting: walk up to its owner\nLot 2 is for sale for 300: go to the blue pin",
     Guide::Place::Lot, 1},
    {"PaidBeforeTheCountdown",
     [](GuideFacts& f) {
         f.lots[0] = {};
         f.lots[0].carReturned = true;
         f.lots[1] = {};
     },
     "Paid! The next car comes soon"},
    {"NothingToSay",
     [](GuideFacts& f) {
         f.lots[0] = {};
         f.lots[1] = {};
     },
     ""},
};

// The case names become the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GuideChoiceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace garage
