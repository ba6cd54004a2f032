// The worker's hands on a small scene: what each fix start plays and raises, the repair effect
// stopped on a pause, the hammer shown and hidden, parts carried under the hand anchor and let
// go, and a worker whose scene fields are unset.

#include "game/garage/garage_character.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/play_script.h"
#include "engine/fx/feedback_player.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/data/part_info.h"
#include "game/game_types.h"
#include "game/garage/garage_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// The repair effect waits a minute before its one effect, so it is still playing when paused.
constexpr const char* kGarageCharacterScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {"garages": ["bay"]}}},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {
     "targetStage": "stage", "feedbackShowStageIndication": "showStage"}},
   "children": [
     {"id": "stage", "name": "Stage", "components": {"OffscreenIndicator": {"enabled": false}}},
     {"id": "showStage", "name": "Show Stage", "components": {"FeedbackPlayer": {}}}]},
  {"id": "worker", "name": "Worker", "components": {"GarageCharacter": {
     "parentGrab": "hand", "hammer": "hammer",
     "feedbackOnEnterGarage": "enterGarage", "feedbackOnCarApprove": "approve",
     "feedbackOnEnterCar": "enterCar", "feedbackOnExitCar": "exitCar",
     "feedbackOnHammerPickUp": "pickUp", "feedbackRepair": "repair", "feedbackWash": "wash",
     "feedbackPaint": "paint", "feedbackGrabWheel": "grabWheel",
     "feedbackClearState": "clear"}},
   "children": [
     {"id": "hand", "name": "Hand"},
     {"id": "hammer", "name": "Hammer", "active": false},
     {"name": "Feedbacks", "children": [
       {"id": "enterGarage", "name": "Enter Garage", "components": {"FeedbackPlayer": {}}},
       {"id": "approve", "name": "Approve", "components": {"FeedbackPlayer": {}}},
       {"id": "enterCar", "name": "Enter Car", "components": {"FeedbackPlayer": {}}},
       {"id": "exitCar", "name": "Exit Car", "components": {"FeedbackPlayer": {}}},
       {"id": "pickUp", "name": "Pick Up", "components": {"FeedbackPlayer": {}}},
       {"id": "repair", "name": "Repair", "components": {"FeedbackPlayer": {
          "effects": [{"kind": "SetActive", "delay": 60, "target": "hammer"}]}}},
       {"id": "wash", "name": "Wash", "components": {"FeedbackPlayer": {}}},
       {"id": "paint", "name": "Paint", "components": {"FeedbackPlayer": {}}},
       {"id": "grabWheel", "name": "Grab Wheel", "components": {"FeedbackPlayer": {}}},
       {"id": "clear", "name": "Clear", "components": {"FeedbackPlayer": {}}}]}]},
  {"name": "Bare Worker", "components": {"GarageCharacter": {}}},
  {"name": "Bumper", "components": {"PartInfo": {"Id": "bumper", "PartTemplate": "bumperModel"}}},
  {"name": "Spoiler", "components": {"PartInfo": {"Id": "spoiler", "PartTemplate": "spoilerModel"}}},
  {"name": "No Model", "components": {"PartInfo": {"Id": "ghost"}}},
  {"id": "bumperModel", "name": "Bumper Model", "active": false,
   "transform": {"position": [0.1, 0.2, 0.3]},
   "children": [{"name": "Shell", "active": false}, {"name": "Decal", "active": false}]},
  {"id": "spoilerModel", "name": "Spoiler Model", "active": false}
]})";

// Loads the JSON scene above into a fresh scene for each test, so play counts start from zero and
// a test may compare them outright unless it loops over several cases. Tests act on `worker`
// directly and read the results back by object path.
class GarageCharacterTest : public engine::testing::SceneFixture {
protected:
    // The order matters: the types must be registered before the loader meets component names such
    // as GarageCharacter, and the scene file must be written before it is loaded from the same
    // root. A failed assertion here keeps the test body from running, so the tests use `worker`
    // without a null check.
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/worker.json", kGarageCharacterScene);
        engine::SceneLoader(scene, files.root()).LoadScene("scenes/worker.json");
        StepFrames(1);
        worker = Object("Worker").GetComponent<GarageCharacter>();
        ASSERT_NE(worker, nullptr);
    }

    // Takes the object's name with its spaces, so "Grab Wheel" becomes "Worker/Feedbacks/Grab
    // Wheel". The component is dereferenced unchecked: the name must be one of the scene's
    // children of Feedbacks, each of which has a FeedbackPlayer.
    engine::FeedbackPlayer& Feedback(const std::string& name) {
        return *Object("Worker/Feedbacks/" + name).GetComponent<engine::FeedbackPlayer>();
    }
    // A running total, so a test with several cases takes the count before an operation and
    // compares the difference.
    int Played(const std::string& name) { return Feedback(name).timesPlayed(); }
    // Expects the object carrying the PartInfo, such as "Bumper", not its template "Bumper Model".
    engine::Ref<PartInfo> Part(const char* name) { return Object(name).GetComponent<PartInfo>(); }
    // Names the direct children of the hand in child order. Objects already queued for destruction
    // are left out because they can still hang under the hand until the queue is flushed;
    // grandchildren such as Shell are not listed.
    std::vector<std::string> InHand() {
        std::vector<std::string> names;
        for (const engine::Transform* child : Object("Worker/Hand").transform().children())
            if (!child->gameObject().isDestroyQueued()) names.push_back(child->gameObject().name());
        return names;
    }

    engine::testing::DataFolder files{"garage_character"};
    // Borrowed from the scene, which owns the component; set once the scene is loaded.
    GarageCharacter* worker = nullptr;
};

// Runs one worker through all the cases in turn without resetting it, so what an earlier fix left
// in the hands is still there for the later ones.
TEST_F(GarageCharacterTest, StartFixPlaysAndRaisesPerFix) {
    std::vector<std::string> raised;
    bool wheelHeldWhenRaised = false;
    worker->OnPaintStart.AddListener([&] { raised.push_back("paint"); });
    worker->OnRepairStart.AddListener([&] { raised.push_back("repair"); });
    // The holding state is read inside the listener because a check after StartFix returns could
    // not tell whether the wheel was taken before or after the event was raised.
    worker->OnGrabWheelStart.AddListener([&] {
        raised.push_back("wheel");
        wheelHeldWhenRaised = worker->IsHoldingWheel();
    });
    // No case below expects wash or clear. These two listeners are here so that a stray event from
    // StartFix would show up in `raised`.
    worker->OnWashStart.AddListener([&] { raised.push_back("wash"); });
    worker->OnClearState.AddListener([&] { raised.push_back("clear"); });

    struct Case {
        Upgrades fix;
        const char* played;  // the one feedback played, or nullptr
        const char* event;   // the one event raised, or nullptr
        // Whether this fix itself puts a wheel in the hands; false does not mean the hands must be
        // free of one.
        bool wheel;
    };
    // Wheels twice: a worker already holding a wheel grabs again.
    for (const Case c : {Case{Upgrades::Paint, "Paint", "paint", false},
                         Case{Upgrades::Wheels, "Grab Wheel", "wheel", true},
                         Case{Upgrades::Wheels, "Grab Wheel", "wheel", true},
                         Case{Upgrades::Repair, "Repair", "repair", false},
                         Case{Upgrades::Hood, nullptr, nullptr, false},
                         Case{Upgrades::None, nullptr, nullptr, false}}) {
        SCOPED_TRACE(static_cast<int>(c.fix));
        const std::vector<std::string> names{"Paint", "Grab Wheel", "Repair", "Wash", "Clear"};
        // Counts carry over between cases: the second Wheels case takes Grab Wheel from 1 to 2,
        // and only the difference of 1 is checked.
        std::vector<int> before;
        for (const std::string& name : names) before.push_back(Played(name));
        raised.clear();
        // Needed for the fixes after Wheels: Repair has `wheel` false, yet the wheel taken earlier
        // must still be held, since starting another fix does not drop it.
        const bool wheelBefore = worker->IsHoldingWheel();

        worker->StartFix(c.fix);

        // Checks all five feedbacks, not just the expected one, so a wrong extra one fails too.
        // The null test comes first because a std::string must not be compared with a null
        // pointer; for Hood and None the expected difference is 0 throughout.
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(Played(names[i]) - before[i], c.played && names[i] == c.played ? 1 : 0)
                << names[i];
        }
        // Comparing the whole list also catches an event raised twice or a second event beside the
        // expected one.
        EXPECT_EQ(raised, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        EXPECT_EQ(worker->IsHoldingWheel(), c.wheel || wheelBefore);
        if (c.fix == Upgrades::Wheels) {
            EXPECT_TRUE(wheelHeldWhenRaised);
        }
        EXPECT_FALSE(worker->IsHoldingHammer());
        EXPECT_FALSE(worker->IsHoldingPart());
    }
}

// The other fixes are paused first, while the effect is still running, and Repair last, since that
// pause ends it.
TEST_F(GarageCharacterTest, OnlyARepairPauseStopsTheRepairEffect) {
    worker->StartFix(Upgrades::Repair);
    // Without this the final check would also pass for an effect that had never started.
    ASSERT_TRUE(Feedback("Repair").IsPlaying());
    for (const Upgrades other : {Upgrades::Paint, Upgrades::Wheels, Upgrades::None}) {
        worker->PauseFix(other);
        EXPECT_TRUE(Feedback("Repair").IsPlaying()) << static_cast<int>(other);
    }
    worker->PauseFix(Upgrades::Repair);
    EXPECT_FALSE(Feedback("Repair").IsPlaying());
}

TEST_F(GarageCharacterTest, SceneMomentsPlayTheirFeedbacks) {
    struct Case {
        const char* feedback;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*operation)(GarageCharacter&);
    };
    for (const Case c : {Case{"Enter Garage", [](GarageCharacter& w) { w.OnEnterGarage(); }},
                         Case{"Enter Car", [](GarageCharacter& w) { w.OnEnterCar(); }},
                         Case{"Exit Car", [](GarageCharacter& w) { w.OnExitCar(); }},
                         Case{"Approve", [](GarageCharacter& w) { w.OnCarApproved(); }}}) {
        SCOPED_TRACE(c.feedback);
        const int before = Played(c.feedback);
        c.operation(*worker);
        EXPECT_EQ(Played(c.feedback), before + 1);
    }
    // Approving a deal also marks the first bay's stage.
    EXPECT_TRUE(Object("Bay/Stage").GetComponent<engine::OffscreenIndicator>()->enabled());
    // Of the four operations only the approval, which runs once, may play this, so the total must
    // be exactly 1.
    EXPECT_EQ(Object("Bay/Show Stage").GetComponent<engine::FeedbackPlayer>()->timesPlayed(), 1);
}

// The hammer is picked up twice, without and then with a focused bay, before a wheel is added and
// everything is put down in one call.
TEST_F(GarageCharacterTest, TheHammerIsShownWhileHeldAndEveryHandIsEmptiedTogether) {
    // One entry per raise of the event. The expected {false} at the end shows two things: the
    // event came once, and the hammer was already put down when listeners heard it.
    std::vector<bool> hammerAtClear;
    worker->OnClearState.AddListener([&] { hammerAtClear.push_back(worker->IsHoldingHammer()); });

    // No bay is focused here: the hammer is taken all the same.
    worker->PickUpHammer();
    EXPECT_TRUE(worker->IsHoldingHammer());
    // The hammer object is inactive in the scene file, so being active here is the result of the
    // pick-up.
    EXPECT_TRUE(Object("Worker/Hammer").activeSelf());
    EXPECT_EQ(Played("Pick Up"), 1);

    GarageManager::Instance()->CurrentFocusedGarage = Object("Bay").GetComponent<GarageRoom>();
    worker->PickUpHammer();
    // The hammer is already in hand from the first pick-up; the feedback plays again regardless.
    EXPECT_EQ(Played("Pick Up"), 2);

    // Gives ClearState a second thing to drop, so that hammer and wheel are seen to go together.
    worker->StartFix(Upgrades::Wheels);
    worker->ClearState();
    EXPECT_FALSE(worker->IsHoldingHammer());
    EXPECT_FALSE(worker->IsHoldingWheel());
    EXPECT_FALSE(Object("Worker/Hammer").activeSelf());
    EXPECT_EQ(Played("Clear"), 1);
    EXPECT_EQ(hammerAtClear, std::vector<bool>{false});
}

TEST_F(GarageCharacterTest, APartIsCarriedAsACopyUnderTheHandUntilLetGo) {
    worker->GrabPart(Part("Bumper"));
    EXPECT_TRUE(worker->IsHoldingPart());
    EXPECT_EQ(worker->GrabbedPartInfo().get(), Part("Bumper").get());
    // Asserted, since the path lookups that follow need the copy to be there under its template's
    // name.
    ASSERT_EQ(InHand(), std::vector<std::string>{"Bumper Model"});
    engine::GameObject& carried = Object("Worker/Hand/Bumper Model");
    // The template is inactive, so the copy must have been switched on after it was made.
    EXPECT_TRUE(carried.activeInHierarchy());
    // The template's position is kept as the copy's local offset from the hand.
    EXPECT_EQ(carried.transform().localPosition(), glm::vec3(0.1f, 0.2f, 0.3f));
    // Only the first child is switched on; the template itself stays as it was.
    EXPECT_TRUE(Object("Worker/Hand/Bumper Model/Shell").activeSelf());
    EXPECT_FALSE(Object("Worker/Hand/Bumper Model/Decal").activeSelf());
    EXPECT_FALSE(Object("Bumper Model").activeSelf());
    EXPECT_FALSE(Object("Bumper Model/Shell").activeSelf());

    // A second part is added beside the first, and it is the one named.
    worker->GrabPart(Part("Spoiler"));
    EXPECT_EQ(InHand(), (std::vector<std::string>{"Bumper Model", "Spoiler Model"}));
    EXPECT_EQ(worker->GrabbedPartInfo().get(), Part("Spoiler").get());
    // A frame passes so that a removal of the first part put off to the end of the frame would
    // also be noticed.
    StepFrames(1);
    EXPECT_TRUE(Object("Worker/Hand/Bumper Model").activeInHierarchy());
    EXPECT_TRUE(Object("Worker/Hand/Spoiler Model").activeInHierarchy());

    // Letting go destroys both.
    worker->ReleasePart();
    // The worker forgets the part at once, but its copies leave the scene only when queued
    // destruction is carried out. The frame step below is therefore needed before childCount,
    // which, unlike InHand, does not skip queued objects.
    EXPECT_FALSE(worker->IsHoldingPart());
    EXPECT_FALSE(worker->GrabbedPartInfo());
    StepFrames(1);
    EXPECT_EQ(Object("Worker/Hand").transform().childCount(), 0u);
}

// ClearState and ReleasePart differ: the first only ends the holding state, while the second also
// removes the copies. ReleasePart must therefore still work when IsHoldingPart is already false.
TEST_F(GarageCharacterTest, EmptiedHandsStopHoldingTheCarriedPartButKeepItShownAndNamed) {
    worker->GrabPart(Part("Spoiler"));
    worker->ClearState();
    EXPECT_FALSE(worker->IsHoldingPart());
    EXPECT_EQ(worker->GrabbedPartInfo().get(), Part("Spoiler").get());
    StepFrames(1);
    EXPECT_EQ(InHand(), std::vector<std::string>{"Spoiler Model"});
    EXPECT_TRUE(Object("Worker/Hand/Spoiler Model").activeInHierarchy());
    worker->ReleasePart();
    StepFrames(1);
    EXPECT_TRUE(InHand().empty());
}

TEST_F(GarageCharacterTest, APartThatCannotBeShownIsRefusedAndTheHandKeepsWhatItHeld) {
    // Something is held beforehand so that a refusal which emptied or renamed the hand would be
    // seen.
    worker->GrabPart(Part("Bumper"));
    // Two kinds of refusal: a PartInfo with no PartTemplate set, and an empty reference.
    for (const engine::Ref<PartInfo>& refused : {Part("No Model"), engine::Ref<PartInfo>()}) {
        worker->GrabPart(refused);
        EXPECT_TRUE(worker->IsHoldingPart());
        EXPECT_EQ(worker->GrabbedPartInfo().get(), Part("Bumper").get());
        EXPECT_EQ(InHand(), std::vector<std::string>{"Bumper Model"});
    }
}

TEST_F(GarageCharacterTest, AWorkerWithNothingSetInTheSceneStillKeepsItsHands) {
    // No hand anchor, hammer or feedbacks; no bay focused.
    GarageCharacter& bare = *Object("Bare Worker").GetComponent<GarageCharacter>();
    // These calls have no checks of their own; what matters is that each gets through with its
    // feedback unset.
    for (const Upgrades fix : {Upgrades::Paint, Upgrades::Wheels, Upgrades::Repair})
        bare.StartFix(fix);
    bare.PauseFix(Upgrades::Repair);
    bare.OnCarApproved();
    bare.OnEnterGarage();
    bare.OnEnterCar();
    bare.OnExitCar();
    bare.PickUpHammer();
    // Holding is state of the worker itself, so it is true even with no hammer object to show. The
    // wheel comes from the Wheels fix in the loop above.
    EXPECT_TRUE(bare.IsHoldingHammer());
    EXPECT_TRUE(bare.IsHoldingWheel());
    // Without an anchor a part could never be let go, so none is taken.
    bare.GrabPart(Part("Bumper"));
    EXPECT_FALSE(bare.IsHoldingPart());
    EXPECT_FALSE(bare.GrabbedPartInfo());
    // Letting go with nothing held must be harmless.
    bare.ReleasePart();
    bare.ClearState();
    EXPECT_FALSE(bare.IsHoldingHammer());
    EXPECT_FALSE(bare.IsHoldingWheel());
    StepFrames(1);
}

// A script binds a worker's event to the operation that raises it: the operation runs twice
// (its own, and once from its event), the repeat of the event is refused and told once.
TEST_F(GarageCharacterTest, AnEventBoundToTheOperationThatRaisesItRunsItOnceMore) {
    // Each row pairs an event with the operation that raises it; `raise` calls that same operation
    // directly from C++.
    struct Case {
        const char* event;
        const char* operation;
        const char* argument;  // null: none
        std::function<void(GarageCharacter&)> raise;
        const char* feedback;  // played by the operation
    };
    const Case cases[] = {
        {"OnClearState", "ClearState", nullptr, [](GarageCharacter& w) { w.ClearState(); },
         "Clear"},
        {"OnPaintStart", "StartFix", "Paint",
         [](GarageCharacter& w) { w.StartFix(Upgrades::Paint); }, "Paint"},
        {"OnGrabWheelStart", "StartFix", "Wheels",
         [](GarageCharacter& w) { w.StartFix(Upgrades::Wheels); }, "Grab Wheel"},
        {"OnRepairStart", "StartFix", "Repair",
         [](GarageCharacter& w) { w.StartFix(Upgrades::Repair); }, "Repair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // One bound call in the form a scene event field takes. The arguments are always an array,
        // empty for ClearState, and StartFix gets its fix by name, such as "Paint".
        engine::Json call = {{"target", "Worker"}, {"operation", c.operation}};
        call["arguments"] = c.argument ? engine::Json::array({c.argument}) : engine::Json::array();
        // Sets the event field to a list holding just that call. All cases share one worker, so
        // earlier bindings stay in place, but each case raises a different event and does not set
        // them off.
        engine::Json step = {{"frame", 0u},
                             {"set", "Worker"},
                             {"component", "GarageCharacter"},
                             {"field", c.event},
                             {"value", engine::Json::array({call})}};
        engine::PlayScript script = engine::PlayScript::FromJson(
            engine::Json{{"steps", engine::Json::array({step})}}, "play.json");
        // Must succeed before counting: with the event unbound, two raises would give 2 plays
        // instead of 4.
        ASSERT_TRUE(script.Apply(scene, 0)) << script.error();
        const int before = Played(c.feedback);
        ::testing::internal::CaptureStderr();
        // Each raise plays the feedback twice: the operation plays it and raises the event, the
        // bound call plays it again, and the event raised from there is refused. Two raises make
        // 4.
        c.raise(*worker);
        c.raise(*worker);
        // Ends the capture, which has to happen before the next case can start its own.
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Played(c.feedback) - before, 4);
        // Both raises meet a refusal, but the exact match allows only one warning for the two and
        // no other output. The part in brackets is the chain of events, here the same event
        // leading back to itself.
        EXPECT_EQ(told, "warning: scene event GarageCharacter." + std::string(c.event) +
                            " on 'Worker' raised again while it is being raised (GarageCharacter." +
                            c.event + " on 'Worker' -> GarageCharacter." + c.event +
                            " on 'Worker'); the repeat is refused\n");
    }
}

}  // namespace
}  // namespace garage
