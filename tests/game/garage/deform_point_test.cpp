// Dent points on a car in a small yard: each is dented once and pushed back at most once, fills
// its slider one step per second of hammering by the main worker (never the floor, the car's
// own colliders or the co-worker), plays a blow per step and its end once, keeps its progress
// across a pause, and reports a repair only for the car in the focused bay while that bay is
// working on its Repair stage.

#include "game/garage/deform_point.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/deform/mesh_deformer.h"
#include "engine/fx/feedback_player.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_slider.h"
#include "game/business/waiting_car.h"
#include "game/data/mesh_deform_points.h"
#include "game/game_types.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "tests/engine/deform/deformer_access.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// A dent point with its slider, indicator and three effects; `pos` on the unit sphere.
std::string DentJson(const std::string& car, int n, const char* pos) {
    const std::string id = car + std::to_string(n);
    return R"({"id": ")" + id + R"(", "name": "Dent )" + std::to_string(n) +
           R"(", "transform": {"position": )" + pos + R"(},
      "components": {"BoxCollider": {"isTrigger": true, "size": [0.4, 0.4, 0.4]},
        "UiSlider": {"value": 5, "maxValue": 1},
        "OffscreenIndicator": {"enabled": false},
        "DeformPoint": {"sliderFix": ")" +
           id + R"(", "speedSlider": 0.1, "target": ")" + id +
           R"(", "durationToFix": 3, "meshDeformer": ")" + car +
           R"(", "deformIntensityX": 6, "deformOrigIntensityX": 9,
          "feedbackOnFixResume": ")" +
           id + R"(resume", "feedbackOnFixPause": ")" + id + R"(pause", "feedbackOnFixEnd": ")" +
           id + R"(end", "feedbackOnFixStep": ")" + id + R"(step"}},
      "children": [
        {"id": ")" +
           id + R"(resume", "name": "Resume", "components": {"FeedbackPlayer": {}}},
        {"id": ")" +
           id + R"(pause", "name": "Pause", "components": {"FeedbackPlayer": {}}},
        {"id": ")" +
           id + R"(end", "name": "End", "components": {"FeedbackPlayer": {}}},
        {"id": ")" +
           id + R"(step", "name": "Step", "components": {"FeedbackPlayer": {}}}]})";
}

// A car like the deal templates': the waiting car, its info and its dent set on the root, the
// dented body (a unit sphere) and the clean one below it.
std::string CarJson(const std::string& id, const std::string& name, float x, int dents) {
    const char* positions[] = {"[0, 0, 1]", "[1, 0, 0]", "[0, 1, 0]"};
    std::string points, children;
    for (int n = 1; n <= dents; ++n) {
        points += (n > 1 ? ", \"" : "\"") + id + std::to_string(n) + "\"";
        children += ", " + DentJson(id, n, positions[n - 1]);
    }
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "transform": {"position": [)" +
           std::to_string(x) + R"(, 0, 0]},
    "components": {
      "WaitingCar": {"chanceRepair": 1, "chanceWheels": 0, "carInf": ")" +
           id + R"(", "carObject": ")" + id + R"(", "MeshDeformer": ")" + id + R"("},
      "CarInfo": {"body": ")" +
           id + R"(body", "bodyDeformed": ")" + id + R"(dented"},
      "MeshDeformPoints": {"deformer": ")" +
           id + R"(dented", "deformPoints": [)" + points + R"(]},
      "BoxCollider": {"size": [2, 2, 2]}},
    "children": [
      {"id": ")" +
           id + R"(body", "name": "Body", "components": {
         "MeshFilter": {"sharedMesh": {"primitive": "sphere", "radius": 1}}, "MeshRenderer": {}}},
      {"id": ")" +
           id + R"(dented", "name": "Body Dented", "active": false, "components": {
         "MeshFilter": {"sharedMesh": {"primitive": "sphere", "radius": 1, "segments": 64,
                                       "rings": 48}}, "MeshRenderer": {},
         "MeshDeformer": {"useThreading": false}}})" +
           children + "]}";
}

std::string SceneJson() {
    return R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "mainGarage": "bay", "CurrentFocusedGarage": "bay"}}},
  {"id": "worker", "name": "Worker", "components": {"Character": {}, "BoxCollider": {},
     "GarageCharacter": {"feedbackRepair": "repairFx"}},
   "children": [{"name": "Hand", "components": {"BoxCollider": {"isTrigger": true}}},
                {"id": "repairFx", "name": "Repair Fx", "components": {"FeedbackPlayer": {
                   "effects": [{"kind": "SetActive", "delay": 1000, "target": "worker"}]}}}]},
  {"id": "ai", "name": "Co-worker", "components": {"GarageCharacter": {}, "BoxCollider": {}}},
  {"name": "Floor", "components": {"BoxCollider": {"size": [50, 0.1, 50]}}},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {"garageAICharacter": "ai"}}},
  {"name": "Other Bay", "components": {"GarageRoom": {}}},
  )" + CarJson("car", "Car", 0.0f, 3) +
           ",\n  " + CarJson("lot", "Lot Car", 10.0f, 1) + "\n]}";
}

class DentPointTest : public engine::testing::SceneFixture {
public:  // the ownership cases arrange the scene through these
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/dents.json", SceneJson());
        engine::SceneLoader(scene, root).LoadScene("scenes/dents.json");
        StepFrames(1);
        ASSERT_NE(GarageManager::Instance(), nullptr);
        Worker().OnRepairStart.AddListener([this] { ++repairStarts; });
    }

    DeformPoint& Dent(const std::string& path) { return *Object(path).GetComponent<DeformPoint>(); }
    MeshDeformPoints& Dents(const char* car = "Car") {
        return *Object(car).GetComponent<MeshDeformPoints>();
    }
    MeshDeformer::MeshDeformer& Deformer(const char* car = "Car") {
        return *Object(std::string(car) + "/Body Dented")
                    .GetComponent<MeshDeformer::MeshDeformer>();
    }
    GarageCharacter& Worker() { return *Object("Worker").GetComponent<GarageCharacter>(); }
    GarageRoom& Bay(const char* name = "Bay") { return *Object(name).GetComponent<GarageRoom>(); }
    engine::Collider& ColliderOf(const std::string& path) {
        return *Object(path).GetComponent<engine::BoxCollider>();
    }
    int Played(const std::string& dent, const char* which) {
        return Object(dent + "/" + which).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    bool RepairSoundOn() {
        return Object("Worker/Repair Fx").GetComponent<engine::FeedbackPlayer>()->IsPlaying();
    }
    bool TargetOn(const std::string& dent) {
        return Object(dent).GetComponent<engine::OffscreenIndicator>()->enabled();
    }
    engine::UiSlider& Slider(const std::string& dent) {
        return *Object(dent).GetComponent<engine::UiSlider>();
    }
    static int Steps(DeformPoint& dent) {
        return engine::FromValue<int>(dent.type().FindField("sliderTarget")->get(dent));
    }
    /// How far the body has moved from its undented shape: the sum of the vertices' offsets,
    /// and of their offsets along the outward direction (negative: pushed in).
    struct Offsets {
        double total = 0.0;
        double outward = 0.0;
    };
    static Offsets Offset(const MeshDeformer::MeshDeformer& deformer) {
        using Access = MeshDeformer::MeshDeformerTestAccess;
        const auto& now = Access::Current(deformer);
        const auto& was = Access::Initial(deformer);
        Offsets offsets;
        for (std::size_t i = 0; i < now.size(); ++i) {
            offsets.total += glm::distance(now[i], was[i]);
            offsets.outward += glm::dot(now[i] - was[i], glm::normalize(was[i]));
        }
        return offsets;
    }

    /// The car's deal starts (its dents go in) and `bay` takes it in at its Repair stage.
    void CarInRepair(const char* car = "Car", const char* bay = "Bay") {
        auto* waiting = Object(car).GetComponent<WaitingCar>();
        waiting->InitTreatments();
        Bay(bay).EnterNewCar(nullptr, waiting, &Object(car));
        ASSERT_EQ(Bay(bay).CurrentFix(), Upgrades::Repair);
    }
    void Enter(const std::string& dent, const std::string& who) {
        Dent(dent).OnTriggerEnter(ColliderOf(who));
    }
    void Exit(const std::string& dent, const std::string& who) {
        Dent(dent).OnTriggerExit(ColliderOf(who));
    }
    /// Frames of 1/60 s for about `seconds` of game time.
    void Play(float seconds) { StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    engine::testing::DataFolder files{"dent_points"};
    const std::filesystem::path& root = files.root();
    int repairStarts = 0;
};

TEST_F(DentPointTest, InitDentsEachPointOnceAndTheSlidersStartEmpty) {
    for (const char* dent : {"Car/Dent 1", "Car/Dent 2", "Car/Dent 3"}) {
        EXPECT_FLOAT_EQ(Slider(dent).value, 0.0f) << dent;
        EXPECT_FLOAT_EQ(Slider(dent).maxValue, 3.0f) << dent;
        EXPECT_FALSE(Dent(dent).IsDeformActive());
    }
    Dents().Init();
    const Offsets dented = Offset(Deformer());
    Dents().Init();  // already dented: nothing more
    StepFrames(2);
    EXPECT_EQ(Deformer().changeCount(), 3);
    EXPECT_GT(dented.total, 0.0);
    EXPECT_LT(dented.outward, -0.9 * dented.total);  // toward the car's centre
    EXPECT_DOUBLE_EQ(Offset(Deformer()).total, dented.total);
    for (const char* dent : {"Car/Dent 1", "Car/Dent 2", "Car/Dent 3"})
        EXPECT_TRUE(Dent(dent).IsDeformActive()) << dent;
}

TEST_F(DentPointTest, EnteringWithoutTheHammerStartsNothingYetLeavingStillPauses) {
    CarInRepair();
    Enter("Car/Dent 1", "Worker");
    EXPECT_FALSE(Dent("Car/Dent 1").IsFixing());
    EXPECT_EQ(Played("Car/Dent 1", "Resume"), 0);
    EXPECT_EQ(repairStarts, 0);
    Dents().ShowTargets();
    Exit("Car/Dent 1", "Worker");  // leaving pauses, hammer or not
    EXPECT_EQ(Played("Car/Dent 1", "Pause"), 1);
    EXPECT_TRUE(TargetOn("Car/Dent 1"));

    Worker().PickUpHammer();
    Enter("Car/Dent 1", "Worker");
    ASSERT_TRUE(Dent("Car/Dent 1").IsFixing());
    EXPECT_EQ(Played("Car/Dent 1", "Resume"), 1);
    EXPECT_EQ(repairStarts, 1);
    EXPECT_TRUE(RepairSoundOn());
    EXPECT_FALSE(TargetOn("Car/Dent 1"));

    Worker().ClearState();  // the hammer is put down inside the volume: leaving still pauses
    Exit("Car/Dent 1", "Worker");
    EXPECT_FALSE(Dent("Car/Dent 1").IsFixing());
    EXPECT_EQ(Played("Car/Dent 1", "Pause"), 2);
    EXPECT_FALSE(RepairSoundOn());
    EXPECT_TRUE(TargetOn("Car/Dent 1"));
}

TEST_F(DentPointTest, ProgressSurvivesAPauseAndTheNextStepComesAFullStepAfterTheReturn) {
    CarInRepair();
    Worker().PickUpHammer();
    Enter("Car/Dent 1", "Worker");
    Play(1.5f);
    ASSERT_EQ(Steps(Dent("Car/Dent 1")), 1);
    EXPECT_EQ(Played("Car/Dent 1", "Step"), 1);  // a hammer blow per step
    Exit("Car/Dent 1", "Worker");
    const float value = Slider("Car/Dent 1").value;
    EXPECT_GT(value, 0.5f);
    Play(5.0f);  // away: nothing moves, no blows
    EXPECT_EQ(Steps(Dent("Car/Dent 1")), 1);
    EXPECT_EQ(Played("Car/Dent 1", "Step"), 1);
    EXPECT_FLOAT_EQ(Slider("Car/Dent 1").value, value);

    Enter("Car/Dent 1", "Worker");
    Play(0.9f);
    EXPECT_EQ(Steps(Dent("Car/Dent 1")), 1);  // the old step's remainder is not carried over
    Play(0.2f);
    EXPECT_EQ(Steps(Dent("Car/Dent 1")), 2);
    EXPECT_EQ(Played("Car/Dent 1", "Step"), 2);
    EXPECT_GE(Slider("Car/Dent 1").value, value);
}

// The slider closes its share of the gap to the steps done each frame, the share held to 0..1:
// a designer's 5 must not throw it past the steps, nor a -1 run it backwards.
TEST_F(DentPointTest, TheSlidersShareOfTheGapIsHeldBetweenNothingAndAll) {
    struct Case {
        float speed;
        float low, high;  // where the slider stands after the first step and a few frames
    };
    const Case cases[] = {
        {5.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}, {0.1f, 0.05f, 0.95f}};
    CarInRepair();
    Worker().PickUpHammer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        DeformPoint& dent = Dent("Car/Dent 1");
        dent.speedSlider = c.speed;
        const int before = Steps(dent);
        const float start = Slider("Car/Dent 1").value;
        Enter("Car/Dent 1", "Worker");
        Play(1.1f);
        Exit("Car/Dent 1", "Worker");
        ASSERT_EQ(Steps(dent), before + 1);
        const float moved = Slider("Car/Dent 1").value - start;
        EXPECT_GE(moved, c.low);
        EXPECT_LE(moved, c.high);
        // Back to where this case found it, so each case starts level with its steps.
        Slider("Car/Dent 1").value = static_cast<float>(Steps(dent));
    }
}

TEST_F(DentPointTest, ADentTakesItsDurationOfHammeringAndOneFrame) {
    // The focused bay's stage counts, whatever the main bay is doing.
    GarageManager::Instance()->mainGarage = &Bay("Other Bay");
    CarInRepair();
    const Offsets dented = Offset(Deformer());
    Worker().PickUpHammer();
    Enter("Car/Dent 1", "Worker");
    Play(2.95f);
    EXPECT_TRUE(Dent("Car/Dent 1").IsDeformActive());
    EXPECT_NEAR(Slider("Car/Dent 1").value, 2.0f, 0.05f);
    EXPECT_EQ(Played("Car/Dent 1", "End"), 0);
    Play(0.1f);
    EXPECT_FALSE(Dent("Car/Dent 1").IsDeformActive());
    EXPECT_EQ(Played("Car/Dent 1", "End"), 1);
    EXPECT_FALSE(RepairSoundOn());
    // Standing on at the repaired dent: no more pops, no more blows.
    const int blows = Played("Car/Dent 1", "Step");
    Play(2.0f);
    EXPECT_EQ(Played("Car/Dent 1", "End"), 1);
    EXPECT_EQ(Played("Car/Dent 1", "Step"), blows);
    // Its part of the body was pushed back out; the other two dents are still in.
    EXPECT_GT(Offset(Deformer()).outward, dented.outward);
    EXPECT_TRUE(Dent("Car/Dent 2").IsDeformActive());
}

TEST_F(DentPointTest, ThreeDentsAreCountedOneByOneAndTheLastSwapsInTheCleanBody) {
    CarInRepair();
    Worker().PickUpHammer();
    struct Step {
        const char* dent;
        int pushes;        // dents asked of the deformer by this repair
        bool stillRepair;  // the bay is still at its Repair stage afterwards
    };
    const Step steps[] = {
        {"Car/Dent 1", 1, true}, {"Car/Dent 2", 1, true}, {"Car/Dent 3", 0, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dent);
        const int changes = Deformer().changeCount();
        Enter(step.dent, "Worker");
        Play(3.1f);
        EXPECT_FALSE(Dent(step.dent).IsDeformActive());
        EXPECT_EQ(Played(step.dent, "End"), 1);
        EXPECT_EQ(Deformer().changeCount() - changes, step.pushes);
        EXPECT_EQ(Bay().CurrentFix() == Upgrades::Repair, step.stillRepair);
        // Repaired: leaving plays no pause and the marker stays off.
        Exit(step.dent, "Worker");
        EXPECT_EQ(Played(step.dent, "Pause"), 0);
        EXPECT_FALSE(TargetOn(step.dent));
    }
    EXPECT_FALSE(Object("Car/Body Dented").activeSelf());
    EXPECT_TRUE(Object("Car/Body").GetComponent<engine::MeshRenderer>()->enabled());
}

TEST_F(DentPointTest, TakingTheHammerAgainMarksRepairedDentsToo) {
    CarInRepair();
    Worker().PickUpHammer();
    Enter("Car/Dent 1", "Worker");
    Play(3.1f);
    Exit("Car/Dent 1", "Worker");
    ASSERT_FALSE(Dent("Car/Dent 1").IsDeformActive());
    Worker().ClearState();
    Worker().PickUpHammer();  // the bay marks every dent of its car
    for (const char* dent : {"Car/Dent 1", "Car/Dent 2", "Car/Dent 3"})
        EXPECT_TRUE(TargetOn(dent)) << dent;
    EXPECT_FALSE(TargetOn("Lot Car/Dent 1"));
}

TEST_F(DentPointTest, OnlyTheMainWorkersCollidersCountAndOneLeavingOfSeveralKeepsHammering) {
    CarInRepair();
    Worker().PickUpHammer();
    for (const char* other : {"Floor", "Co-worker", "Car", "Lot Car"}) {
        SCOPED_TRACE(other);
        Enter("Car/Dent 1", other);
        EXPECT_FALSE(Dent("Car/Dent 1").IsFixing());
        Enter("Car/Dent 2", "Worker");
        Exit("Car/Dent 2", other);  // something else leaving must not pause the worker
        EXPECT_TRUE(Dent("Car/Dent 2").IsFixing());
        Exit("Car/Dent 2", "Worker");
    }
    EXPECT_EQ(repairStarts, 4);
    EXPECT_EQ(Played("Car/Dent 1", "Resume"), 0);
    EXPECT_EQ(Played("Car/Dent 2", "Pause"), 4);

    // The worker's body and its hand: hammering starts once and pauses when the last is out.
    Enter("Car/Dent 1", "Worker");
    Enter("Car/Dent 1", "Worker/Hand");
    Exit("Car/Dent 1", "Worker");
    EXPECT_TRUE(Dent("Car/Dent 1").IsFixing());
    EXPECT_EQ(Played("Car/Dent 1", "Resume"), 1);
    EXPECT_EQ(Played("Car/Dent 1", "Pause"), 0);
    Exit("Car/Dent 1", "Worker/Hand");
    EXPECT_FALSE(Dent("Car/Dent 1").IsFixing());
    EXPECT_EQ(Played("Car/Dent 1", "Pause"), 1);
}

TEST_F(DentPointTest, ReturnRequestPushesOutADentedPointAndWaitsOnACleanOne) {
    Dent("Car/Dent 1").toReturnOrig = true;  // clean: the request waits
    StepFrames(3);
    EXPECT_TRUE(Dent("Car/Dent 1").toReturnOrig);
    EXPECT_EQ(Deformer().changeCount(), 0);

    Dents().Init();
    Dent("Car/Dent 2").toReturnOrig = true;
    StepFrames(2);  // at least one physics step
    for (const char* dent : {"Car/Dent 1", "Car/Dent 2"}) {
        EXPECT_FALSE(Dent(dent).toReturnOrig) << dent;
        EXPECT_FALSE(Dent(dent).IsDeformActive()) << dent;
    }
    EXPECT_TRUE(Dent("Car/Dent 3").IsDeformActive());
    EXPECT_EQ(Deformer().changeCount(), 5);  // three in, two out
    Dents().ReturnAllToOriginal();           // only the one still in goes out
    EXPECT_EQ(Deformer().changeCount(), 6);
    EXPECT_FALSE(Dent("Car/Dent 3").IsDeformActive());
}

// A car whose dents are not the focused bay's Repair work: hammering starts nothing, no step
// counts and no repair is reported, however long the worker stands there.
struct NotUnderRepair {
    const char* name;
    const char* dent;
    void (*arrange)(DentPointTest&);
};

class DentOwnershipTest : public DentPointTest,
                          public ::testing::WithParamInterface<NotUnderRepair> {};

TEST_P(DentOwnershipTest, HammeringStartsNothingAndNoRepairIsReported) {
    GetParam().arrange(*this);
    const char* dent = GetParam().dent;
    Worker().PickUpHammer();
    ASSERT_TRUE(Dent(dent).IsDeformActive());
    const auto fix = Bay().CurrentFix();
    const auto done = Bay().FixesExecuted().size();
    Enter(dent, "Worker");
    EXPECT_FALSE(Dent(dent).IsFixing());
    EXPECT_EQ(repairStarts, 0);
    Play(4.0f);
    EXPECT_EQ(Steps(Dent(dent)), 0);
    EXPECT_TRUE(Dent(dent).IsDeformActive());
    EXPECT_EQ(Played(dent, "End"), 0);
    EXPECT_EQ(Bay().CurrentFix(), fix);
    EXPECT_EQ(Bay().FixesExecuted().size(), done);
}

INSTANTIATE_TEST_SUITE_P(
    Dents, DentOwnershipTest,
    ::testing::Values(NotUnderRepair{"CarWaitingInALot", "Lot Car/Dent 1",
                                     [](DentPointTest& t) {
                                         t.CarInRepair();
                                         t.Dents("Lot Car").Init();
                                     }},
                      NotUnderRepair{"BayPastItsRepairStage", "Car/Dent 1",
                                     [](DentPointTest& t) {
                                         t.CarInRepair();
                                         t.Bay().FinishCurrentFix();
                                     }},
                      NotUnderRepair{"CarInABayThatIsNotFocused", "Car/Dent 1",
                                     [](DentPointTest& t) { t.CarInRepair("Car", "Other Bay"); }},
                      NotUnderRepair{"FocusedBayWithoutACar", "Car/Dent 1",
                                     [](DentPointTest& t) { t.Dents().Init(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace garage
