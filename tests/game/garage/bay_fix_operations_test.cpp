// The work inside a bay's stages on a small scene: wheels fitted by the worker and the AI
// co-worker with their markers, the workers' events heard while the worker is in the bay, dents
// counted until the clean body is swapped in, and a carried part fitted by its Id.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/play_script.h"
#include "engine/fx/feedback_player.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/business/waiting_car.h"
#include "game/data/part_info.h"
#include "game/game_types.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// One wheel slot marker of the car, with its player and AI parts.
std::string Slot(const char* name) {
    const std::string id = std::string("slot") + name;
    return R"({"id": ")" + id + R"(", "name": "Slot )" + name +
           R"(", "components": {"WheelTarget": {"targetPlayer": ")" + id + R"(P", "targetAi": ")" +
           id + R"(A"}}, "children": [{"id": ")" + id + R"(P", "name": "Player", "active": false},
             {"id": ")" +
           id + R"(A", "name": "AI", "active": false}]})";
}

// A dent point that pushes nothing (no deformer): only its count matters to the bay.
std::string Dent(int i) {
    return R"({"id": "dent)" + std::to_string(i) + R"(", "name": "Dent )" + std::to_string(i) +
           R"(", "components": {"DeformPoint": {}}})";
}

std::string WorkScene() {
    return R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "CurrentFocusedGarage": "bay"}}},
  {"id": "worker", "name": "Worker", "components": {"GarageCharacter": {"parentGrab": "hand"}},
   "children": [{"id": "hand", "name": "Hand"}]},
  {"id": "helper", "name": "Helper", "components": {"GarageCharacter": {}}},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {
     "parentRepairTools": "repairTools", "parentPutWheelTools": "wheelTools",
     "targetsWheels": ["pickup"], "garageAICharacter": "helper", "feedbackPutWheel": "putWheel",
     "feedbackPaint": "paintFx", "feedbackWash": "washFx"}}},
  {"id": "repairTools", "name": "Repair Tools"},
  {"id": "wheelTools", "name": "Wheel Tools",
   "children": [{"id": "pickup", "name": "Pick-up", "components": {"OffscreenIndicator": {}}}]},
  {"id": "putWheel", "name": "Put Wheel", "components": {"FeedbackPlayer": {}}},
  {"id": "paintFx", "name": "Paint Fx", "components": {"FeedbackPlayer": {}}},
  {"id": "washFx", "name": "Wash Fx", "components": {"FeedbackPlayer": {}}},
  {"id": "car", "name": "Car", "components": {
     "WaitingCar": {"carInf": "car", "chanceRepair": 1, "chanceWheels": 1, "MeshDeformer": "car",
                    "wheelTargets": ["slotFR", "slotFL", "slotBR", "slotBL"],
                    "partTreatments": ["Spoiler", "Paint", "Spoiler"]},
     "MeshDeformPoints": {"deformPoints": ["dent1", "dent2", "dent3"]},
     "CarInfo": {"body": "body", "bodyDeformed": "dented", "spoilers": ["wing", "ducktail"]}},
   "children": [
     {"id": "body", "name": "Body", "components": {"MeshRenderer": {}}},
     {"id": "dented", "name": "Dented"},
     {"id": "wing", "name": "Wing", "active": false, "components": {"PartInfo": {"Id": "wing"}}},
     {"id": "ducktail", "name": "Ducktail", "active": false,
      "components": {"PartInfo": {"Id": "ducktail"}}},
     )" + Dent(1) +
           "," + Dent(2) + "," + Dent(3) + "," + Slot("FR") + "," + Slot("FL") + "," + Slot("BR") +
           "," + Slot("BL") + R"(]},
  {"name": "Loose Parts", "children": [
     {"name": "Wing", "components": {"PartInfo": {"Id": "wing", "PartTemplate": "model"}}},
     {"name": "Shouty Wing", "components": {"PartInfo": {"Id": "WING", "PartTemplate": "model"}}},
     {"id": "model", "name": "Wing Model", "active": false}]}
]})";
}

class BayFixTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/fix.json", WorkScene());
        engine::SceneLoader(scene, root).LoadScene("scenes/fix.json");
        StepFrames(1);
        ASSERT_NE(GarageManager::Instance(), nullptr);
        car().InitTreatments();
        ASSERT_EQ(car().CarTreatments(), (std::vector{Upgrades::Repair, Upgrades::Paint,
                                                      Upgrades::Wheels, Upgrades::Spoiler}));
        bay().EnterNewCar(nullptr, &car(), &Object("Car"));
    }

    GarageRoom& bay() { return *Object("Bay").GetComponent<GarageRoom>(); }
    WaitingCar& car() { return *Object("Car").GetComponent<WaitingCar>(); }
    GarageCharacter& worker() { return *Object("Worker").GetComponent<GarageCharacter>(); }
    GarageCharacter& helper() { return *Object("Helper").GetComponent<GarageCharacter>(); }
    int Played(const char* path) {
        return Object(path).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    bool PickupMarked() {
        return Object("Wheel Tools/Pick-up").GetComponent<engine::OffscreenIndicator>()->enabled();
    }
    // Which of the four slots (FR, FL, BR, BL) show the given part ("Player" or "AI").
    std::vector<bool> Markers(const char* part) {
        std::vector<bool> shown;
        for (const char* slot : {"FR", "FL", "BR", "BL"})
            shown.push_back(
                Object(("Car/Slot " + std::string(slot) + "/" + part).c_str()).activeSelf());
        return shown;
    }
    // Runs the stages before `fix` out by hand.
    void SkipTo(Upgrades fix) {
        for (int i = 0; i < 8 && bay().CurrentFix() != fix && bay().IsWorking(); ++i)
            bay().FinishCurrentFix();
        ASSERT_EQ(bay().CurrentFix(), fix);
    }

    engine::testing::DataFolder files{"bay_fix"};
    const std::filesystem::path& root = files.root();
};

TEST_F(BayFixTest, WheelsAreFittedOncePerSlotByAWorkerHoldingOneAndTheFourthEndsTheStage) {
    SkipTo(Upgrades::Wheels);
    bay().OnCharacterEnterRoom();
    // Refused: no wheel in hand, a value that names no wheel slot.
    EXPECT_FALSE(bay().AddWheelToCar(PartType::WheelBackLeft, &worker()));
    worker().StartFix(Upgrades::Wheels);
    EXPECT_FALSE(bay().AddWheelToCar(static_cast<PartType>(4), &worker()));
    EXPECT_FALSE(bay().AddWheelToCar(static_cast<PartType>(-1), &worker()));
    EXPECT_EQ(bay().NumOfWheels(), 0);
    EXPECT_TRUE(worker().IsHoldingWheel());

    EXPECT_TRUE(bay().AddWheelToCar(PartType::WheelBackLeft, &worker()));
    EXPECT_FALSE(worker().IsHoldingWheel());
    EXPECT_TRUE(bay().IsWheelFitted(PartType::WheelBackLeft));

    worker().StartFix(Upgrades::Wheels);
    EXPECT_FALSE(bay().AddWheelToCar(PartType::WheelBackLeft, &worker()));  // slot taken
    EXPECT_TRUE(worker().IsHoldingWheel());
    EXPECT_EQ(bay().NumOfWheels(), 1);

    for (PartType slot :
         {PartType::WheelFrontRight, PartType::WheelFrontLeft, PartType::WheelBackRight}) {
        SCOPED_TRACE(static_cast<int>(slot));
        helper().StartFix(Upgrades::Wheels);
        EXPECT_TRUE(bay().AddWheelToCar(slot, &helper()));
    }
    EXPECT_EQ(bay().NumOfWheels(), 4);
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Spoiler);
    // The worker's markers left up by the co-worker's wheels go with the stage.
    EXPECT_EQ(Markers("Player"), (std::vector{false, false, false, false}));
    EXPECT_EQ(Markers("AI"), (std::vector{false, false, false, false}));
    // The worker's hands were emptied as the stage ended; nothing more is counted.
    EXPECT_FALSE(worker().IsHoldingWheel());
    EXPECT_FALSE(bay().AddWheelToCar(PartType::WheelBackLeft, &helper()));
}

// A wheel in hand counts only in the Wheels stage: not before it, not in the stage after it,
// not once the car is finished.
TEST_F(BayFixTest, AWheelIsRefusedOutsideTheWheelsStage) {
    bay().OnCharacterEnterRoom();
    ASSERT_EQ(bay().CurrentFix(), Upgrades::Repair);
    worker().StartFix(Upgrades::Wheels);
    ASSERT_TRUE(worker().IsHoldingWheel());
    EXPECT_FALSE(bay().AddWheelToCar(PartType::WheelFrontRight, &worker()));
    EXPECT_FALSE(bay().IsWheelFitted(PartType::WheelFrontRight));
    EXPECT_TRUE(worker().IsHoldingWheel());

    SkipTo(Upgrades::Spoiler);
    helper().StartFix(Upgrades::Wheels);
    EXPECT_FALSE(bay().AddWheelToCar(PartType::WheelFrontRight, &helper()));
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Spoiler);
    EXPECT_EQ(bay().NumOfWheels(), 0);

    bay().FinishCurrentFix();
    ASSERT_TRUE(bay().IsCurrentCarFinished());
    helper().StartFix(Upgrades::Wheels);
    EXPECT_FALSE(bay().AddWheelToCar(PartType::WheelFrontRight, &helper()));
    EXPECT_EQ(bay().NumOfWheels(), 0);
}

// A script that empties a list the wheels stage or the bay reads by position, half-way
// through the stage: the stage still runs to its end, or the set is refused.
struct EmptiedList {
    const char* object;
    const char* component;
    const char* field;
    bool refused;  // a read-only field
};
const EmptiedList kEmptiedLists[] = {
    {"Bay", "GarageRoom", "wheelsState", true},    {"Car", "WaitingCar", "wheelTargets", false},
    {"Car", "CarInfo", "objWheels", false},        {"Car", "CarInfo", "wheels", false},
    {"Bay", "GarageRoom", "targetsWheels", false}, {"Bay", "GarageRoom", "parentLevelProps", false},
};

class BayWheelsEmptiedTest : public BayFixTest,
                             public ::testing::WithParamInterface<EmptiedList> {};

TEST_P(BayWheelsEmptiedTest, WheelsAreFittedWhateverListAScriptEmptiedMidStage) {
    const EmptiedList& c = GetParam();
    SkipTo(Upgrades::Wheels);
    helper().StartFix(Upgrades::Wheels);
    ASSERT_TRUE(bay().AddWheelToCar(PartType::WheelFrontRight, &helper()));
    engine::Json step = {{"frame", 0u},
                         {"set", c.object},
                         {"component", c.component},
                         {"field", c.field},
                         {"value", engine::Json::array()}};
    engine::PlayScript script = engine::PlayScript::FromJson(
        engine::Json{{"steps", engine::Json::array({step})}}, "play.json");
    EXPECT_EQ(script.Apply(scene, 0), !c.refused) << script.error();
    StepFrames(1);
    EXPECT_TRUE(bay().IsWheelFitted(PartType::WheelFrontRight));
    EXPECT_FALSE(bay().IsWheelFitted(PartType::WheelBackLeft));
    for (PartType slot :
         {PartType::WheelFrontLeft, PartType::WheelBackRight, PartType::WheelBackLeft}) {
        helper().StartFix(Upgrades::Wheels);  // the co-worker's grab shows his markers
        worker().StartFix(Upgrades::Wheels);
        EXPECT_FALSE(bay().AddWheelToCar(PartType::WheelFrontRight, &worker()));
        EXPECT_TRUE(bay().AddWheelToCar(slot, &worker()));
        helper().ClearState();
    }
    EXPECT_NE(bay().CurrentFix(), Upgrades::Wheels) << "the fourth wheel ends the stage";
    bay().Upgrade();
    bay().Upgrade();
    EXPECT_EQ(bay().Level(), 3);
}

INSTANTIATE_TEST_SUITE_P(Lists, BayWheelsEmptiedTest, ::testing::ValuesIn(kEmptiedLists),
                         [](const ::testing::TestParamInfo<EmptiedList>& info) {
                             return std::string(info.param.component) + "_" + info.param.field;
                         });

TEST_F(BayFixTest,
       GrabbedWheelsShowTheGrabbersMarkersOverEmptySlotsAndFittingHidesThoseAndTheFilledSlots) {
    SkipTo(Upgrades::Wheels);
    bay().OnCharacterEnterRoom();
    bay().OnCharacterEnterRoom();  // entering twice must not hear each event twice

    helper().StartFix(Upgrades::Wheels);
    EXPECT_EQ(Markers("AI"), (std::vector{true, true, true, true}));
    EXPECT_EQ(Markers("Player"), (std::vector{false, false, false, false}));
    EXPECT_TRUE(PickupMarked());  // only the player's grab turns the pick-ups off
    EXPECT_EQ(Played("Put Wheel"), 0);

    worker().StartFix(Upgrades::Wheels);
    EXPECT_EQ(Markers("Player"), (std::vector{true, true, true, true}));
    EXPECT_FALSE(PickupMarked());
    EXPECT_EQ(Played("Put Wheel"), 1);

    // The co-worker fits one: the AI markers go, and the worker's over the slot just filled (a
    // marker there would send him to a slot that takes nothing); the pick-ups come back on.
    ASSERT_TRUE(bay().AddWheelToCar(PartType::WheelFrontLeft, &helper()));
    EXPECT_EQ(Markers("AI"), (std::vector{false, false, false, false}));
    EXPECT_EQ(Markers("Player"), (std::vector{true, false, true, true}));
    EXPECT_TRUE(PickupMarked());

    // The next grab shows markers over the empty slots only.
    helper().StartFix(Upgrades::Wheels);
    EXPECT_EQ(Markers("AI"), (std::vector{true, false, true, true}));
    ASSERT_TRUE(bay().AddWheelToCar(PartType::WheelFrontRight, &worker()));
    EXPECT_EQ(Markers("Player"), (std::vector{false, false, false, false}));
    EXPECT_EQ(Markers("AI"), (std::vector{false, false, true, true}));

    // Out of the bay the events are no longer heard.
    bay().OnCharacterExitRoom();
    bay().OnCharacterExitRoom();
    worker().StartFix(Upgrades::Wheels);
    EXPECT_EQ(Markers("Player"), (std::vector{false, false, false, false}));
    EXPECT_EQ(Played("Put Wheel"), 1);
}

TEST_F(BayFixTest, PaintAndWashStartsAreHeardOnlyWhileTheWorkerIsInTheBay) {
    worker().StartFix(Upgrades::Paint);
    EXPECT_EQ(Played("Paint Fx"), 0);
    bay().OnCharacterEnterRoom();
    worker().StartFix(Upgrades::Paint);
    worker().OnWashStart.Invoke();
    EXPECT_EQ(Played("Paint Fx"), 1);
    EXPECT_EQ(Played("Wash Fx"), 1);
    bay().OnCharacterExitRoom();
    worker().StartFix(Upgrades::Paint);
    EXPECT_EQ(Played("Paint Fx"), 1);
}

TEST_F(BayFixTest, ABayDestroyedWhileTheWorkerIsInsideLeavesNoListenerBehind) {
    bay().OnCharacterEnterRoom();
    scene.Destroy(&Object("Bay"));
    StepFrames(1);
    worker().StartFix(Upgrades::Wheels);
    helper().StartFix(Upgrades::Wheels);
    EXPECT_EQ(Played("Put Wheel"), 0);
}

TEST_F(BayFixTest, EachDentCountsAndTheLastSwapsInTheCleanBodyAndEndsTheRepair) {
    ASSERT_EQ(bay().CurrentFix(), Upgrades::Repair);
    auto* clean = Object("Car/Body").GetComponent<engine::MeshRenderer>();
    EXPECT_FALSE(clean->enabled());
    EXPECT_TRUE(Object("Car/Dented").activeSelf());

    worker().PickUpHammer();  // tells the focused bay: the tools go
    EXPECT_FALSE(Object("Repair Tools").activeSelf());

    EXPECT_FALSE(bay().RepairCarDeform());
    EXPECT_FALSE(bay().RepairCarDeform());
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Repair);
    EXPECT_TRUE(bay().RepairCarDeform());
    EXPECT_TRUE(clean->enabled());
    EXPECT_FALSE(Object("Car/Dented").activeSelf());
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Paint);

    // Outside the repair stage a late dent changes nothing.
    EXPECT_FALSE(bay().RepairCarDeform());
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Paint);
    EXPECT_EQ(bay().FixesExecuted(), std::vector{Upgrades::Repair});
}

TEST_F(BayFixTest, ADentWithNoCarInTheBayIsNotCounted) {
    GarageRoom& other = Object("Bay").AddComponent<GarageRoom>();
    EXPECT_FALSE(other.RepairCarDeform());
    EXPECT_EQ(other.DeformsRepaired(), 0);
}

TEST_F(BayFixTest, ACarriedPartIsFittedOnlyByAnExactIdOfTheCurrentPartStage) {
    // Before the part stage there is nothing to fit it to.
    worker().GrabPart(Object("Loose Parts/Wing").GetComponent<PartInfo>());
    bay().AddCharacterPartToCar();
    EXPECT_TRUE(worker().IsHoldingPart());
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Repair);

    SkipTo(Upgrades::Spoiler);
    worker().GrabPart(Object("Loose Parts/Shouty Wing").GetComponent<PartInfo>());
    bay().AddCharacterPartToCar();  // "WING" is not "wing"
    EXPECT_TRUE(worker().IsHoldingPart());
    EXPECT_FALSE(Object("Car/Wing").activeSelf());

    worker().GrabPart(Object("Loose Parts/Wing").GetComponent<PartInfo>());
    bay().AddCharacterPartToCar();
    EXPECT_TRUE(Object("Car/Wing").activeSelf());
    EXPECT_FALSE(Object("Car/Ducktail").activeSelf());
    EXPECT_FALSE(worker().IsHoldingPart());
    EXPECT_TRUE(bay().IsCurrentCarFinished());
}

}  // namespace
}  // namespace garage
