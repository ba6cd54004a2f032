// A garage bay on small scene files: upgrades stop at level 3 and show the props of each level
// reached; a car taken in runs one stage per treatment in list order with the right tools and
// statuses, is finished and handed back once; the upgrade spot.

#include "game/garage/garage_room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/feedback_player.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/business/waiting_car.h"
#include "game/data/car_info.h"
#include "game/game_types.h"
#include "game/garage/garage_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// The three bays differ in what they are wired to: Bay has two props, a marker and an effect,
// Short Bay a single prop, and Bare Bay nothing at all. The tests drive a bay through its public
// calls and read the outcome back from the objects around it. Those objects start inactive,
// disabled or unplayed, so a change seen later comes from the calls under test. The ids link
// component fields to objects, while the names are what the lookup paths use.
constexpr const char* kGarageRoomScene = R"({"objects": [
  {"name": "Bay", "components": {"GarageRoom": {
     "parentLevelProps": ["props2", "props3"], "targetStage": "stage",
     "feedbackShowStageIndication": "showStage"}}},
  {"id": "props2", "name": "Props 2", "active": false},
  {"id": "props3", "name": "Props 3", "active": false},
  {"id": "stage", "name": "Stage", "components": {"OffscreenIndicator": {"enabled": false}}},
  {"id": "showStage", "name": "Show Stage", "components": {"FeedbackPlayer": {}}},
  {"name": "Short Bay", "components": {"GarageRoom": {"parentLevelProps": ["only"]}}},
  {"id": "only", "name": "Only Props", "active": false},
  {"name": "Bare Bay", "components": {"GarageRoom": {}}}
]})";

class GarageRoomTest : public engine::testing::SceneFixture {
protected:
    // The order matters: the game's component types are registered and the scene file is written
    // before the loader reads it.
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/bay.json", kGarageRoomScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/bay.json");
    }

    engine::GameObject& Object(const char* path) {
        engine::GameObject* found = engine::FindObjectByPath(scene, path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    GarageRoom& Bay(const char* path) { return *Object(path).GetComponent<GarageRoom>(); }
    bool Shown(const char* path) { return Object(path).activeSelf(); }

    // Must stay declared above root, which is a reference taken from it during construction;
    // members are initialised in declaration order.
    engine::testing::DataFolder files{"garage_room"};
    const std::filesystem::path& root = files.root();
};

TEST_F(GarageRoomTest, UpgradesStopAtLevel3AndShowEachLevelsProps) {
    // One row is the number of upgrades from level 1 and the state expected after them. The level
    // is 1 plus the upgrades, held at 3: five upgrades would give 6 but leave 3. The first prop
    // belongs to level 2 and the second to level 3, and reaching level 3 keeps the first one
    // shown.
    struct Case {
        int upgrades;
        int level;
        bool props2;
        bool props3;
    };
    for (const Case c : {Case{0, 1, false, false}, Case{1, 2, true, false}, Case{2, 3, true, true},
                         Case{5, 3, true, true}}) {
        SCOPED_TRACE(c.upgrades);
        // All rows share one scene, so the props are hidden again by hand. Without this the last
        // row would find both still shown from the row before and prove nothing.
        Object("Props 2").SetActive(false);
        Object("Props 3").SetActive(false);
        GarageRoom& bay = Bay("Bay");
        // The level also carries over between rows. The row with no upgrades relies on this call
        // for its expected level 1.
        bay.SetLevel(1);
        for (int i = 0; i < c.upgrades; ++i) bay.Upgrade();
        EXPECT_EQ(bay.Level(), c.level);
        EXPECT_EQ(Shown("Props 2"), c.props2);
        EXPECT_EQ(Shown("Props 3"), c.props3);
    }
}

// The level does not depend on how many props are listed. Short Bay runs out after one entry and
// Bare Bay has none, yet both reach level 3 and the missing entries are passed over.
TEST_F(GarageRoomTest, UpgradesPastTheGivenPropsShowWhatThereIs) {
    GarageRoom& shortBay = Bay("Short Bay");
    GarageRoom& bareBay = Bay("Bare Bay");
    for (int i = 0; i < 3; ++i) {
        shortBay.Upgrade();
        bareBay.Upgrade();
    }
    EXPECT_EQ(shortBay.Level(), 3);
    EXPECT_TRUE(Shown("Only Props"));
    EXPECT_EQ(bareBay.Level(), 3);
}

TEST_F(GarageRoomTest, StageIndicationEnablesTheMarkerAndPlaysItsEffect) {
    Bay("Bay").ShowStageIndication();
    // The scene loads this marker disabled, so finding it enabled shows that the bay switched it
    // on.
    EXPECT_TRUE(Object("Stage").GetComponent<engine::OffscreenIndicator>()->enabled());
    EXPECT_EQ(Object("Show Stage").GetComponent<engine::FeedbackPlayer>()->timesPlayed(), 1);

    Bay("Bare Bay").ShowStageIndication();  // no marker, no effect: nothing to do
    // Still 1 from the first call: a bay without an effect of its own does not play the one that
    // belongs to Bay.
    EXPECT_EQ(Object("Show Stage").GetComponent<engine::FeedbackPlayer>()->timesPlayed(), 1);
}

// A focused bay with its tools, a manager that shows the status panel, and waiting cars whose
// chances give each treatment list.
constexpr const char* kWorkScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "CurrentFocusedGarage": "bay", "btnUpgrade": "upgradeButton",
     "feedbackShowStatusPanel": "panelShow", "feedbackHideStatusPanel": "panelHide"}},
   "children": [{"id": "panelShow", "name": "Panel Show", "components": {"FeedbackPlayer": {}}},
                {"id": "panelHide", "name": "Panel Hide", "components": {"FeedbackPlayer": {}}},
                {"id": "upgradeButton", "name": "Upgrade Button", "active": false}]},
  {"id": "worker", "name": "Worker", "components": {"Character": {}, "GarageCharacter": {}}},
  {"id": "bay", "name": "Bay", "components": {
     "GarageRoom": {"parentCar": "anchor", "parentRepairTools": "repairTools",
                    "parentPaintTools": "paintTools", "parentPutWheelTools": "wheelTools",
                    "targetHammer": "hammer", "targetPaint": "paintSpot", "targetStage": "stage",
                    "targetsWheels": ["pickup"], "objUpgrade": "upgradeSpot",
                    "feedbackShowRepairCanvas": "repairShow", "feedbackHideRepairCanvas": "repairHide",
                    "feedbackFinishCar": "finishFx", "delayEnterFinishedCar": 2}},
   "children": [
     {"id": "anchor", "name": "Anchor"},
     {"id": "repairTools", "name": "Repair Tools",
      "children": [{"id": "hammer", "name": "Hammer", "components": {"OffscreenIndicator": {"enabled": false}}}]},
     {"id": "paintTools", "name": "Paint Tools",
      "children": [{"id": "paintSpot", "name": "Paint Spot", "components": {"OffscreenIndicator": {"enabled": false}}}]},
     {"id": "wheelTools", "name": "Wheel Tools",
      "children": [{"id": "pickup", "name": "Pick-up", "active": false,
                    "components": {"OffscreenIndicator": {"enabled": false}}}]},
     {"id": "stage", "name": "Stage", "components": {"OffscreenIndicator": {"enabled": false}}},
     {"id": "upgradeSpot", "name": "Upgrade Spot", "active": false},
     {"id": "repairShow", "name": "Repair Show", "components": {"FeedbackPlayer": {}}},
     {"id": "repairHide", "name": "Repair Hide", "components": {"FeedbackPlayer": {}}},
     {"id": "finishFx", "name": "Finish Fx", "components": {"FeedbackPlayer": {}}}]},
  {"name": "Other Bay", "components": {"GarageRoom": {}}},
  {"name": "All", "components": {"WaitingCar": {"chanceRepair": 1, "chanceWheels": 1}},
   "children": [{"name": "Model", "components": {"CarInfo": {}}}]},
  {"name": "Repair Paint", "components": {"WaitingCar": {"chanceRepair": 1, "chanceWheels": -1}},
   "children": [{"name": "Model", "components": {"CarInfo": {}}}]},
  {"id": "template", "name": "Template", "active": false, "transform": {"position": [0, 0.5, 0]},
   "components": {"CarInfo": {}}}
]})";

// Runs whole jobs in a bay: a test enters a car, ends stages with FinishCurrentFix, then reads the
// statuses, tools, markers and effect counts. The helpers look objects up by path on each call, so
// they always see the scene's present state.
class BayWorkTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/work.json", kWorkScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/work.json");
        StepFrames(1);
        // Read after the load and one frame, since the manager is itself an object of the loaded
        // scene. The fatal check that follows keeps a test body from running with a null manager.
        manager = GarageManager::Instance();
        ASSERT_NE(manager, nullptr);
    }

    engine::GameObject& Object(const char* path) {
        engine::GameObject* found = engine::FindObjectByPath(scene, path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    GarageRoom& Bay(const char* path = "Bay") { return *Object(path).GetComponent<GarageRoom>(); }
    bool Shown(const char* path) { return Object(path).activeSelf(); }
    // The indicators in this scene all load disabled, so a marked spot is one that the bay has
    // switched on.
    bool Marked(const char* path) {
        return Object(path).GetComponent<engine::OffscreenIndicator>()->enabled();
    }
    int Played(const char* path) {
        return Object(path).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    // Rolls the car's treatments before returning it. The chances make the roll certain: 1 and 1
    // give Repair, Paint, Wheels, while a wheels chance of -1 leaves Repair, Paint. A test that
    // needs a car as it stands, unrolled or already in work, must fetch the component through
    // Object instead.
    WaitingCar& Car(const char* name) {
        auto* car = Object(name).GetComponent<WaitingCar>();
        car->InitTreatments();
        return *car;
    }
    // Passes the car's own child as the model and no car info, so no template is needed. For "All"
    // the model path is "All/Model".
    void Enter(const char* carName, GarageRoom& bay) {
        WaitingCar& car = Car(carName);
        const std::string model = std::string(carName) + "/Model";
        bay.EnterNewCar(nullptr, &car, &Object(model.c_str()));
    }
    // The order is fixed as Repair, Paint, Wheels, whatever the car asked for, so one vector
    // comparison covers the whole state of the bay.
    std::vector<FixStatus> Statuses(const GarageRoom& bay) {
        return {bay.GetFixStatus(Upgrades::Repair), bay.GetFixStatus(Upgrades::Paint),
                bay.GetFixStatus(Upgrades::Wheels)};
    }

    engine::testing::DataFolder files{"bay_work"};
    const std::filesystem::path& root = files.root();
    // Set in SetUp and not owned here; the scene's object holds it.
    GarageManager* manager = nullptr;
};

using enum FixStatus;

// Follows one car with three treatments from entry to hand-back. Each FinishCurrentFix ends the
// running stage and starts the next at once, without a frame in between; only the hand-back needs
// time to pass.
TEST_F(BayWorkTest, StagesRunInListOrderWithTheirToolsThenTheCarIsHandedBackOnce) {
    GarageRoom& bay = Bay();
    Enter("All", bay);
    EXPECT_EQ(bay.CurrentFix(), Upgrades::Repair);
    // Entering already starts the first stage, so Repair is Current while the two later treatments
    // wait as Next.
    EXPECT_EQ(Statuses(bay), (std::vector{Current, Next, Next}));
    EXPECT_TRUE(Shown("Bay/Repair Tools"));
    EXPECT_TRUE(Marked("Bay/Repair Tools/Hammer"));
    EXPECT_FALSE(Shown("Bay/Paint Tools"));
    EXPECT_EQ(Played("Bay/Repair Show"), 1);
    // The manager shows its panel because the scene makes this bay the focused one.
    EXPECT_TRUE(manager->fixPanelShown());

    bay.FinishCurrentFix();
    EXPECT_EQ(bay.CurrentFix(), Upgrades::Paint);
    EXPECT_EQ(Statuses(bay), (std::vector{Finished, Current, Next}));
    // Ending Repair also closes its canvas. The show and hide effects are counted apart, so a
    // canvas opened but not closed would be noticed.
    EXPECT_EQ(Played("Bay/Repair Hide"), 1);
    EXPECT_FALSE(Shown("Bay/Repair Tools"));
    EXPECT_TRUE(Shown("Bay/Paint Tools"));
    EXPECT_TRUE(Marked("Bay/Paint Tools/Paint Spot"));

    bay.FinishCurrentFix();
    EXPECT_EQ(bay.CurrentFix(), Upgrades::Wheels);
    EXPECT_TRUE(Shown("Bay/Wheel Tools"));
    // This pick-up loads inactive, so the start of the wheels stage must have turned it on.
    EXPECT_TRUE(Shown("Bay/Wheel Tools/Pick-up"));  // every pick-up is put back
    EXPECT_TRUE(Marked("Bay/Wheel Tools/Pick-up"));
    // The wheels stage begins with a count of zero. It is then ended by a direct call, which does
    // not need any wheel to be fitted.
    EXPECT_EQ(bay.NumOfWheels(), 0);

    // Ending the last stage finishes the car: the tools go, the stage marker and the upgrade spot
    // appear, the panel closes and the finish effect plays, all within this call.
    bay.FinishCurrentFix();
    EXPECT_TRUE(bay.IsCurrentCarFinished());
    EXPECT_EQ(Statuses(bay), (std::vector{Finished, Finished, Finished}));
    EXPECT_FALSE(Shown("Bay/Wheel Tools"));
    EXPECT_TRUE(Marked("Bay/Stage"));
    EXPECT_TRUE(Shown("Bay/Upgrade Spot"));
    EXPECT_FALSE(manager->fixPanelShown());
    EXPECT_EQ(Played("Bay/Finish Fx"), 1);

    // Late or repeated ends of a finished car change nothing, nor celebrate it again.
    bay.FinishCurrentFix();
    EXPECT_EQ(Played("Bay/Finish Fx"), 1);
    // Stays at three: a late end must not add a fourth entry to the executed list.
    EXPECT_EQ(bay.FixesExecuted().size(), 3u);
    // Fetched directly, since the Car helper would roll the treatments again on a car that is
    // already finished.
    WaitingCar& car = *Object("All").GetComponent<WaitingCar>();
    StepFrames(60);  // 1 s of the 2 s hand-back delay
    EXPECT_FALSE(car.IsFinished());
    // Together with the first 60 frames this makes 121, one more than the 120 that fill 2 s, so
    // rounding in the summed frame times cannot leave the delay just short.
    StepFrames(61);
    EXPECT_TRUE(car.IsFinished());
    EXPECT_EQ(bay.CurrentCar(), nullptr);
    // The marker lasts from the finish to the hand-back and is cleared together with the current
    // car.
    EXPECT_FALSE(Marked("Bay/Stage"));
    bay.EnterCarForExit();  // already handed back
    // The finished state outlives the car: CurrentCar is already null here. It therefore cannot be
    // used to tell whether a car is standing in the bay.
    EXPECT_TRUE(bay.IsCurrentCarFinished());
}

TEST_F(BayWorkTest, UnaskedTreatmentsReportDisabledThroughout) {
    GarageRoom& bay = Bay();
    Enter("Repair Paint", bay);
    // Wheels is missing from this car's list, so it reads Disabled and not Next, which would
    // promise a stage that never comes.
    EXPECT_EQ(Statuses(bay), (std::vector{Current, Next, Disabled}));
    bay.FinishCurrentFix();
    EXPECT_EQ(Statuses(bay), (std::vector{Finished, Current, Disabled}));
    // The second end completes the car, because the list holds two treatments; the Disabled one is
    // not waited for and does not turn to Finished.
    bay.FinishCurrentFix();
    EXPECT_TRUE(bay.IsCurrentCarFinished());
    EXPECT_EQ(Statuses(bay), (std::vector{Finished, Finished, Disabled}));
}

TEST_F(BayWorkTest, WithoutACarOrWaitingCarNothingStartsOrEnds) {
    GarageRoom& bay = Bay();
    bay.FinishCurrentFix();
    // A model alone is not enough: without a waiting car there is no treatment list, so the bay
    // refuses the entry and stays idle with a current fix of None.
    bay.EnterNewCar(nullptr, nullptr, &Object("All/Model"));
    EXPECT_FALSE(bay.IsWorking());
    EXPECT_TRUE(bay.FixesExecuted().empty());
    EXPECT_EQ(bay.CurrentFix(), Upgrades::None);

    // The waiting car destroyed mid-stage: the stage can no longer end, and nothing reads it.
    Enter("All", bay);
    // Repair is the running stage at this point. The frame that follows lets the destruction go
    // through before the bay is called again.
    scene.Destroy(&Object("All"));
    StepFrames(1);
    bay.FinishCurrentFix();
    // The interrupted Repair is not recorded as executed, and with the treatment list gone all
    // three statuses fall back to Disabled.
    EXPECT_TRUE(bay.FixesExecuted().empty());
    EXPECT_EQ(Statuses(bay), (std::vector{Disabled, Disabled, Disabled}));
}

TEST_F(BayWorkTest, ACarWithoutAModelGetsACopyOfItsTemplateUnderTheAnchor) {
    auto info = std::make_shared<BrokenCarInfo>();
    // With no model passed in, the bay takes the template from the car info. The template is an
    // inactive scene object and must stay unused itself, so the test checks that the current car
    // is a different object.
    info->CarTemplate = &Object("Template");
    Bay().EnterNewCar(info, &Car("All"), nullptr);
    engine::GameObject* model = Bay().CurrentCar();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model, &Object("Template"));
    EXPECT_EQ(model->transform().parent(), &Object("Bay/Anchor").transform());
    // The copy keeps the template's own offset of 0.5 as its local height under the anchor, rather
    // than being reset to zero.
    EXPECT_NEAR(model->transform().localPosition().y, 0.5f, 1e-5f);
}

TEST_F(BayWorkTest, OnlyTheFocusedBayReportsAndTheReportFollowsTheWorkerIn) {
    GarageRoom& other = Bay("Other Bay");
    // The scene focuses Bay, so a car entering Other Bay starts its work without touching the
    // panel. Other Bay has no tools, markers or effects wired, and its stages run all the same.
    Enter("All", other);
    EXPECT_FALSE(manager->fixPanelShown());
    // Walking in moves the focus to this bay and, as a car is already in work, brings up the panel
    // at once.
    other.OnCharacterEnterRoom();
    EXPECT_EQ(manager->CurrentFocusedGarage.get(), &other);
    EXPECT_TRUE(manager->fixPanelShown());
    other.OnCharacterExitRoom();
    EXPECT_FALSE(manager->fixPanelShown());
    EXPECT_EQ(manager->CurrentFocusedGarage.get(), &other);  // kept after leaving

    // A finished car in the bay: entering reports nothing.
    for (int i = 0; i < 3; ++i) other.FinishCurrentFix();
    other.OnCharacterEnterRoom();
    EXPECT_FALSE(manager->fixPanelShown());
}

TEST_F(BayWorkTest, TheUpgradeSpotHidesWhileACarIsWorkedOnAndShowsOnceItIsFinished) {
    GarageRoom& bay = Bay();
    Object("Bay/Upgrade Spot").SetActive(true);  // as the car before left it
    Enter("Repair Paint", bay);
    EXPECT_FALSE(Shown("Bay/Upgrade Spot"));
    bay.FinishCurrentFix();
    // One of the two treatments is done, so the spot must stay hidden; it comes back with the last
    // one.
    EXPECT_FALSE(Shown("Bay/Upgrade Spot"));
    bay.FinishCurrentFix();
    ASSERT_TRUE(bay.IsCurrentCarFinished());
    EXPECT_TRUE(Shown("Bay/Upgrade Spot"));
    EXPECT_EQ(Played("Bay/Finish Fx"), 1);

    // A car with nothing to do (its treatments never rolled) is finished as it enters, and
    // like every finished car it leaves the spot shown and is celebrated.
    WaitingCar& idle = *Object("All").GetComponent<WaitingCar>();
    // The Car helper was never called for "All" in this test, so its list is still empty. The
    // check guards that precondition.
    ASSERT_TRUE(idle.CarTreatments().empty());
    // Hidden by hand because the car before left it shown; otherwise the check below would pass
    // without the idle car doing anything.
    Object("Bay/Upgrade Spot").SetActive(false);
    bay.EnterNewCar(nullptr, &idle, &Object("All/Model"));
    EXPECT_TRUE(bay.IsCurrentCarFinished());
    EXPECT_TRUE(bay.FixesExecuted().empty());
    EXPECT_TRUE(Shown("Bay/Upgrade Spot"));
    // The spot and the button are separate: finishing a car shows the spot, while the button waits
    // for someone to step on it.
    EXPECT_FALSE(Shown("Manager/Upgrade Button"));
    // One celebration for the repaired car and one for the idle car, although the idle car
    // executed no fixes.
    EXPECT_EQ(Played("Bay/Finish Fx"), 2);
}

TEST_F(BayWorkTest, TheUpgradeSpotOffersTheButtonBelowLevel3Only) {
    GarageRoom& bay = Bay();
    for (const int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        bay.SetLevel(level);
        bay.OnUpgradeTriggerEnter();
        // Levels 1 and 2 can still be raised, so the button appears; at 3 the trigger offers
        // nothing. Leaving hides the button at any of the three levels.
        EXPECT_EQ(Shown("Manager/Upgrade Button"), level <= 2);
        bay.OnUpgradeTriggerExit();
        EXPECT_FALSE(Shown("Manager/Upgrade Button"));
    }
    // Level 1 would normally offer the button, so when it stays hidden below, the disabled
    // component is the reason.
    bay.SetLevel(1);
    bay.SetEnabled(false);
    bay.OnUpgradeTriggerEnter();
    EXPECT_FALSE(Shown("Manager/Upgrade Button"));
}

}  // namespace
}  // namespace garage
