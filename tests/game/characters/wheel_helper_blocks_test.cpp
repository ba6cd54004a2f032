// The AI blocks that let the co-worker fit wheels, on a small bay with a car: the decisions on
// the bay's stage and on the wheel in the co-worker's hands, and the walk to the nearest slot
// that waits for the AI and is not fitted yet (standing still once there is none).

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <glm/geometric.hpp>
#include <string>

#include "engine/character/ai_brain.h"
#include "engine/character/character_movement.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/business/waiting_car.h"
#include "game/business/wheel_target.h"
#include "game/characters/ai_action_move_towards_wheel_slot.h"
#include "game/characters/ai_decision_bay_fix.h"
#include "game/characters/ai_decision_holding_wheel.h"
#include "game/game_types.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// The car's four slot markers lie in four directions from the co-worker, at 2, 3, 4 and 5 m.
constexpr const char* kScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "CurrentFocusedGarage": "bay"}}},
  {"id": "worker", "name": "Worker", "components": {"GarageCharacter": {}}},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {
     "parentCar": "anchor", "garageAICharacter": "helper"}},
   "children": [{"id": "anchor", "name": "Anchor"}]},
  {"name": "Other Bay", "components": {"GarageRoom": {}}},
  {"id": "helper", "name": "Helper", "components": {
     "GarageCharacter": {}, "CharacterMovement": {},
     "AIBrain": {"states": [{"name": "Carry", "actions": ["helper"]}]},
     "AIActionMoveTowardsWheelSlot": {"bay": "bay", "minimumDistance": 0.3},
     "AIDecisionHoldingWheel": {},
     "AIDecisionBayFix": [{"bay": "bay"}, {"bay": "bay", "fix": "Wheels"},
                          {"bay": "bay", "fix": "Paint"}, {"fix": "Wheels"}]},
   "children": [{"name": "Hands", "components": {"AIDecisionHoldingWheel": {}}}]},
  {"name": "Loner", "components": {"GarageCharacter": {}, "AIDecisionHoldingWheel": {}}},
  {"id": "car", "name": "Car", "components": {"WaitingCar": {
     "chanceRepair": -1, "wheelTargets": ["fr", "fl", "br", "bl"]}},
   "children": [
     {"name": "Model", "components": {"CarInfo": {}}},
     {"id": "fr", "name": "FR", "transform": {"position": [2, 0.3, 0]},
      "components": {"WheelTarget": {"targetAi": "frAi"}},
      "children": [{"id": "frAi", "name": "AI", "active": false}]},
     {"id": "fl", "name": "FL", "transform": {"position": [-3, 0.3, 0]},
      "components": {"WheelTarget": {"targetAi": "flAi"}},
      "children": [{"id": "flAi", "name": "AI", "active": false}]},
     {"id": "br", "name": "BR", "transform": {"position": [0, 0.3, 4]},
      "components": {"WheelTarget": {"targetAi": "brAi"}},
      "children": [{"id": "brAi", "name": "AI", "active": false}]},
     {"id": "bl", "name": "BL", "transform": {"position": [0, 0.3, -5]},
      "components": {"WheelTarget": {"targetAi": "blAi"}},
      "children": [{"id": "blAi", "name": "AI", "active": false}]}]}
]})";

constexpr std::array<glm::vec3, 4> kTowardSlot = {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0),
                                                  glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)};
constexpr std::array<const char*, 4> kSlotNames = {"Car/FR", "Car/FL", "Car/BR", "Car/BL"};

class WheelHelperBlocksTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/bay.json", kScene);
        engine::SceneLoader(scene, files.root()).LoadScene("scenes/bay.json");
        StepFrames(1);
    }

    template <class T>
    T& On(const char* path, std::size_t index = 0) {
        auto all = Object(path).GetComponents<T>();
        EXPECT_LT(index, all.size()) << path;
        return *all[index];
    }
    GarageRoom& bay() { return On<GarageRoom>("Bay"); }
    WaitingCar& car() { return On<WaitingCar>("Car"); }
    GarageCharacter& helper() { return On<GarageCharacter>("Helper"); }
    GarageCharacter& worker() { return On<GarageCharacter>("Worker"); }

    // The car (Paint, then Wheels) taken in; `wheels` moves it on to its Wheels stage.
    void TakeInCar(bool wheels) {
        car().InitTreatments();
        bay().EnterNewCar(nullptr, &car(), &Object("Car/Model"));
        if (wheels) bay().FinishCurrentFix();
    }
    // The worker fits a wheel in `slot` through the bay, as a slot trigger would.
    void WorkerFits(int slot) {
        worker().StartFix(Upgrades::Wheels);
        ASSERT_TRUE(bay().AddWheelToCar(static_cast<PartType>(slot), &worker())) << slot;
    }
    void ShowAiMarkers(unsigned mask) {
        for (int slot = 0; slot < 4; ++slot)
            car().wheelTargets[slot]->targetAi->SetActive((mask >> slot & 1u) != 0);
    }
    glm::vec3 Wanted() {
        const auto wanted = On<engine::CharacterMovement>("Helper").wantedDirection();
        return wanted ? *wanted : glm::vec3(0.0f);
    }

    engine::testing::DataFolder files{"wheel_helper"};
};

TEST_F(WheelHelperBlocksTest, BayFixFollowsTheStageUnderWayAndNoneMeansAnyWork) {
    struct Case {
        const char* moment;
        bool any, wheels, paint;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.moment);
        EXPECT_EQ(On<AIDecisionBayFix>("Helper", 0).Decide(), c.any);
        EXPECT_EQ(On<AIDecisionBayFix>("Helper", 1).Decide(), c.wheels);
        EXPECT_EQ(On<AIDecisionBayFix>("Helper", 2).Decide(), c.paint);
        EXPECT_FALSE(On<AIDecisionBayFix>("Helper", 3).Decide());  // no bay
    };
    check({"no car yet", false, false, false});
    TakeInCar(false);
    check({"paint stage", true, false, true});
    bay().FinishCurrentFix();
    check({"wheels stage", true, true, false});
    bay().FinishCurrentFix();
    ASSERT_TRUE(bay().IsCurrentCarFinished());
    check({"car finished, waiting to be handed back", false, false, false});
}

TEST_F(WheelHelperBlocksTest, HoldingWheelReadsTheBrainsWorkerFromAnyOfItsObjects) {
    AIDecisionHoldingWheel& own = On<AIDecisionHoldingWheel>("Helper");
    AIDecisionHoldingWheel& onChild = On<AIDecisionHoldingWheel>("Helper/Hands");
    AIDecisionHoldingWheel& brainless = On<AIDecisionHoldingWheel>("Loner");
    EXPECT_FALSE(own.Decide());
    EXPECT_FALSE(onChild.Decide());

    helper().StartFix(Upgrades::Wheels);
    On<GarageCharacter>("Loner").StartFix(Upgrades::Wheels);
    EXPECT_TRUE(own.Decide());
    EXPECT_TRUE(onChild.Decide());
    EXPECT_FALSE(brainless.Decide());  // a worker, but no brain whose worker it would be

    worker().StartFix(Upgrades::Paint);  // another worker's hands change nothing
    helper().StartFix(Upgrades::Paint);  // painting is not holding a wheel, nor drops it
    EXPECT_TRUE(own.Decide());
    helper().ClearState();
    EXPECT_FALSE(own.Decide());
    EXPECT_FALSE(onChild.Decide());
}

TEST_F(WheelHelperBlocksTest, WalksToTheNearestSlotWhoseAiMarkerIsShownAndThatIsNotFitted) {
    // Slot bits: 1 FR (2 m), 2 FL (3 m), 4 BR (4 m), 8 BL (5 m).
    struct Case {
        unsigned shown;
        unsigned fittedByWorker;
        int expected;  // -1: stands still
    };
    for (const Case c :
         {Case{0xF, 0, 0}, Case{0xE, 0, 1}, Case{0x8, 0, 3}, Case{0xC, 0, 2},
          // the worker's wheels leave the AI's markers up: the bay's flags count
          Case{0xF, 0x1, 1}, Case{0xF, 0x7, 3}, Case{0x3, 0x3, -1}, Case{0x0, 0, -1}}) {
        SCOPED_TRACE(::testing::Message() << "shown " << c.shown << " fitted " << c.fittedByWorker);
        TakeInCar(true);
        ASSERT_EQ(bay().CurrentFix(), Upgrades::Wheels);
        for (int slot = 0; slot < 4; ++slot)
            if (c.fittedByWorker >> slot & 1u) WorkerFits(slot);
        ShowAiMarkers(c.shown);
        On<engine::CharacterMovement>("Helper").SetWantedDirection(glm::vec3(0, 0, 1));
        StepFrames(1);

        AIActionMoveTowardsWheelSlot& walk = On<AIActionMoveTowardsWheelSlot>("Helper");
        if (c.expected < 0) {
            EXPECT_EQ(Wanted(), glm::vec3(0.0f));  // the last direction is not walked on
            EXPECT_FALSE(walk.CurrentSlot());
        } else {
            EXPECT_LT(glm::length(Wanted() - kTowardSlot[c.expected]), 1e-4f);
            EXPECT_EQ(walk.CurrentSlot().get(), &Object(kSlotNames[c.expected]));
        }
    }
}

// Slots laid out like a car's (x across, z along it): one on the far side is reached round the
// nearer end, past the end slots by detourMargin, then across, then straight in.
TEST_F(WheelHelperBlocksTest, AFarSideSlotIsReachedRoundTheCarsNearerEnd) {
    const char* names[] = {"Car/FR", "Car/FL", "Car/BR", "Car/BL"};
    const glm::vec3 places[] = {
        {1.2f, 0.3f, -1.3f}, {-1.2f, 0.3f, -1.3f}, {1.2f, 0.3f, 1.3f}, {-1.2f, 0.3f, 1.3f}};
    for (int i = 0; i < 4; ++i) Object(names[i]).transform().SetPosition(places[i]);
    TakeInCar(true);
    ShowAiMarkers(0x4);  // only the back right slot, on the +x side
    struct Case {
        glm::vec3 helper;
        glm::vec3 heading;  // where it should head first
    };
    const float end = 1.3f + 1.4f;
    for (const Case c : {Case{{-1.6f, 0, 0.2f}, {-1.2f, 0, end}},    // out along its side
                         Case{{-1.5f, 0, -0.4f}, {-1.2f, 0, -end}},  // the front is nearer
                         Case{{-1.5f, 0, 2.8f}, {1.2f, 0, end}},     // past the end: across
                         Case{{1.6f, 0, 2.0f}, places[2]}}) {        // on its side: straight in
        SCOPED_TRACE(::testing::Message() << c.helper.x << ", " << c.helper.z);
        Object("Helper").transform().SetPosition(c.helper);
        StepFrames(1);
        glm::vec3 toward = c.heading - c.helper;
        toward.y = 0.0f;
        EXPECT_LT(glm::length(Wanted() - glm::normalize(toward)), 1e-3f);
    }
}

TEST_F(WheelHelperBlocksTest, NothingToWalkToForASlotOffInTheHierarchyOutsideTheStageOrNoCar) {
    auto expectStill = [&](const char* moment) {
        SCOPED_TRACE(moment);
        On<engine::CharacterMovement>("Helper").SetWantedDirection(glm::vec3(1, 0, 0));
        StepFrames(1);
        EXPECT_EQ(Wanted(), glm::vec3(0.0f));
    };
    ShowAiMarkers(0x1);
    expectStill("no car in the bay");
    TakeInCar(false);
    ShowAiMarkers(0x1);
    expectStill("the paint stage");

    bay().FinishCurrentFix();
    ShowAiMarkers(0x1);
    Object("Car/FR").SetActive(false);  // the marker itself is on, its slot object is not
    expectStill("slot object off");
    Object("Car/FR").SetActive(true);
    StepFrames(1);
    EXPECT_LT(glm::length(Wanted() - kTowardSlot[0]), 1e-4f);

    bay().FinishCurrentFix();  // the marker stays up on the finished car
    ASSERT_TRUE(bay().IsCurrentCarFinished());
    expectStill("the car finished");

    TakeInCar(true);
    ShowAiMarkers(0x1);
    scene.Destroy(&Object("Car"));
    StepFrames(1);  // gone at the end of the frame
    expectStill("the car gone in the middle of the stage");
}

}  // namespace
}  // namespace garage
