// The job request panel on a small scene file: filling it for a deal (icons, price, the
// finished-car preview), keeping it while the same deal is shown again, and accepting or
// declining only a deal still on offer.

#include "game/business/job_request_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/character/character.h"
#include "engine/core/random.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/transform.h"
#include "game/business/car_deal.h"
#include "game/business/waiting_car.h"
#include "game/game_types.h"
#include "game/garage/garage_manager.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// Only this template carries a transform. The test that swaps deals reads the position and the 90
// degree turn back from the preview, to show that the panel keeps a template's own local place.
// The blue one has just a name.
constexpr const char* kRed =
    R"({"root": {"name": "Done Red", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]}}})";
constexpr const char* kBlue = R"({"root": {"name": "Done Blue"}})";

constexpr const char* kJobRequestPanelScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {"mainCharacter": "worker", "jobRequestPanel": "panel"}}},
  {"id": "worker", "name": "Worker", "components": {"Character": {}, "GarageCharacter": {}}},
  {"id": "panel", "name": "Panel", "components": {"JobRequestPanel": {
     "imgRepair": "repair", "imgPaint": "paint", "imgWheels": "wheels",
     "parentCarDone": "holder", "txtPrice": "price",
     "feedbackShowPanel": "show", "feedbackHidePanel": "hide"}},
   "children": [{"id": "repair", "name": "Repair"}, {"id": "paint", "name": "Paint"},
                {"id": "wheels", "name": "Wheels"}, {"id": "holder", "name": "Holder"},
                {"id": "price", "name": "Price", "components": {"UiLabel": {"text": "-"}}},
                {"id": "show", "name": "Show", "components": {"FeedbackPlayer": {}}},
                {"id": "hide", "name": "Hide", "components": {"FeedbackPlayer": {}}}]},
  {"id": "dealA", "name": "Deal A", "components": {"CarDeal": {"Car": "carA"}},
   "children": [{"id": "carA", "name": "Car", "components": {"Character": {"walks": false},
     "WaitingCar": {"chanceRepair": 1, "chanceWheels": 1,
       "ModelsDoneCars": [{"template": "scenes/red.json"}, {"template": "scenes/blue.json"}]}}}]},
  {"id": "dealB", "name": "Deal B", "components": {"CarDeal": {"Car": "carB"}},
   "children": [{"id": "carB", "name": "Car", "components": {"Character": {"walks": false},
     "WaitingCar": {"chanceRepair": -1, "ModelsDoneCars": [{"template": "scenes/red.json"}]}}}]},
  {"id": "dealC", "name": "Deal C", "components": {"CarDeal": {"Car": "carC"}},
   "children": [{"id": "carC", "name": "Car", "components": {"Character": {"walks": false},
     "WaitingCar": {"chanceRepair": 1, "chanceWheels": -1}}}]}
]})";

class JobRequestPanelTest : public engine::testing::SceneFixture {
public:
    /// Destroys an object now, as a deal's deletion does by the end of its frame.
    void Destroy(engine::GameObject& object) {
        scene.Destroy(&object);
        // Without the flush the object would only be queued, and a caller checking right
        // afterwards would still find it.
        scene.FlushDestroyed();
    }

protected:
    void SetUp() override {
        RegisterGameTypes();
        engine::random::Seed(5);
        files.Write("scenes/red.json", kRed);
        files.Write("scenes/blue.json", kBlue);
        files.Write("scenes/panel.json", kJobRequestPanelScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/panel.json");
        StepPhysics(1);
        panel = Object("Panel").GetComponent<JobRequestPanel>();
        ASSERT_NE(panel, nullptr);
        for (const char* deal : {"Deal A", "Deal B", "Deal C"}) Car(deal)->InitTreatments();
    }

    CarDeal* Deal(const char* path) { return Object(path).GetComponent<CarDeal>(); }
    WaitingCar* Car(const char* dealPath) {
        return Object(std::string(dealPath) + "/Car").GetComponent<WaitingCar>();
    }
    int Played(const char* path) {
        return Object(path).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    std::string Price() { return Object("Panel/Price").GetComponent<engine::UiLabel>()->text; }
    std::string Icons() {
        std::string shown;
        for (const char* icon : {"Repair", "Paint", "Wheels"})
            if (Object(std::string("Panel/") + icon).activeSelf()) shown += icon[0];
        return shown;
    }
    /// The live objects under the holder, by name.
    std::multiset<std::string> Preview() {
        std::multiset<std::string> names;
        for (engine::Transform* child : Object("Panel/Holder").transform().children())
            if (!child->gameObject().isDestroyQueued()) names.insert(child->gameObject().name());
        return names;
    }

    // Has to stay above root: members are initialised in the order they are declared, and root is
    // bound to what files returns.
    engine::testing::DataFolder files{"panel"};
    const std::filesystem::path& root = files.root();
    JobRequestPanel* panel = nullptr;
};

TEST_F(JobRequestPanelTest, ShowingTheSameDealAgainKeepsThePanelAsItIs) {
    panel->ShowPanel(Deal("Deal A"));
    EXPECT_EQ(Icons(), "RPW");
    EXPECT_EQ(Price(), "300");
    EXPECT_EQ(Played("Panel/Show"), 1);
    // Held as a Ref and not as a plain pointer, because a Ref turns false once its object is
    // destroyed. That is how the checks below can tell a kept model from a rebuilt one.
    const engine::Ref<engine::GameObject> preview = panel->previewModel();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->transform().parent(), &Object("Panel/Holder").transform());

    // A marker written by hand: filling the panel again would put "300" back over it.
    Object("Panel/Price").GetComponent<engine::UiLabel>()->text = "untouched";
    panel->HidePanel();
    EXPECT_EQ(Played("Panel/Hide"), 1);
    panel->ShowPanel(Deal("Deal A"));
    EXPECT_EQ(Played("Panel/Show"), 2);
    EXPECT_EQ(Price(), "untouched") << "not filled again";
    EXPECT_EQ(panel->previewModel(), preview.get());
    // Gives a queued destruction time to happen. Had the second ShowPanel replaced the model, the
    // Ref would be empty after this frame.
    StepFrames(1);
    EXPECT_TRUE(preview) << "the same preview model lives on";
    EXPECT_EQ(Preview().size(), 1u);
    EXPECT_EQ(panel->CarDeal(), Deal("Deal A")) << "kept after hiding";
}

TEST_F(JobRequestPanelTest, AnotherDealRebuildsIconsPriceAndPreview) {
    panel->ShowPanel(Deal("Deal A"));
    const engine::Ref<engine::GameObject> first = panel->previewModel();
    panel->ShowPanel(Deal("Deal B"));  // [Paint, Wheels], one red model
    EXPECT_EQ(Icons(), "PW");
    // Two treatments give 200 where Deal A's three gave 300.
    EXPECT_EQ(Price(), "200");
    // The old model goes by the end of the frame, so its Ref is checked only after one has passed.
    StepFrames(1);
    EXPECT_FALSE(first) << "A's preview model is gone";
    EXPECT_EQ(Preview(), std::multiset<std::string>{"Done Red"});
    const engine::Transform& model = panel->previewModel()->transform();
    EXPECT_EQ(model.localPosition(), glm::vec3(1, 2, 3)) << "the model's own place in the holder";
    // Two equal unit quaternions have a dot product of 1, so one number compares the whole
    // rotation, and the tolerance absorbs rounding.
    EXPECT_NEAR(glm::dot(model.localRotation(), glm::quat(glm::radians(glm::vec3(0, 90, 0)))), 1.0f,
                1e-5f);
    EXPECT_EQ(panel->CarDeal(), Deal("Deal B"));
}

TEST_F(JobRequestPanelTest, EachFinishedCarModelCanBeDrawn) {
    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i) {
        // The deals alternate because showing the same deal twice in a row would keep the old
        // preview and draw nothing. Even rounds show Deal A, which makes 20 draws between its two
        // models.
        panel->ShowPanel(Deal(i % 2 ? "Deal B" : "Deal A"));
        // Deal B has a single template, so its rounds would say nothing about the choice.
        if (!(i % 2)) drawn.insert(panel->previewModel()->name());
        StepFrames(1);
        EXPECT_EQ(Preview().size(), 1u) << "one preview at a time";
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"Done Red", "Done Blue"}));
}

TEST_F(JobRequestPanelTest, ACarWithoutFinishedModelsLeavesTheHolderEmpty) {
    // Deal A goes first so that there is a preview to clear; starting with Deal C would pass even
    // if the old model were left behind.
    panel->ShowPanel(Deal("Deal A"));
    panel->ShowPanel(Deal("Deal C"));  // [Repair, Paint], no models
    EXPECT_EQ(Icons(), "RP");
    EXPECT_EQ(Price(), "200");
    EXPECT_EQ(Played("Panel/Show"), 2);
    EXPECT_FALSE(panel->previewModel());
    StepFrames(1);
    EXPECT_TRUE(Preview().empty());
}

TEST_F(JobRequestPanelTest, NoDealShowsNothing) {
    panel->ShowPanel(nullptr);
    EXPECT_EQ(Played("Panel/Show"), 0);
    // Still the text from the scene file, so nothing was filled in.
    EXPECT_EQ(Price(), "-");
    EXPECT_FALSE(panel->CarDeal());
}

TEST_F(JobRequestPanelTest, AcceptingOrDecliningAnOfferHidesThePanel) {
    panel->ShowPanel(Deal("Deal A"));
    panel->AcceptJob();
    EXPECT_EQ(Played("Panel/Hide"), 1);
    EXPECT_EQ(panel->CarDeal(), Deal("Deal A")) << "kept on the accepted deal";
    EXPECT_TRUE(Car("Deal A")->IsApproved()) << "the player now drives it";
    // Accepting also hands control over: the manager's current character becomes the car's own
    // Character.
    EXPECT_EQ(GarageManager::Instance()->currentCharacter(),
              Object("Deal A/Car").GetComponent<engine::Character>());

    panel->ShowPanel(Deal("Deal B"));
    panel->DeclineJob();
    EXPECT_EQ(Played("Panel/Hide"), 2);
    EXPECT_EQ(panel->CarDeal(), Deal("Deal B"));
    EXPECT_TRUE(Deal("Deal B")->IsDeclined());
    EXPECT_FALSE(Car("Deal B")->IsApproved());
}

enum class Answer { Accept, Decline };

// One way for a deal to stop being on offer. The function is a plain pointer, so the lambdas in
// the table can't capture and get the fixture, the panel and the deal as arguments.
struct OfferCase {
    const char* name;
    void (*setUp)(JobRequestPanelTest& t, JobRequestPanel& panel, CarDeal& deal);
};

class JobRequestPanelOfferTest
    : public JobRequestPanelTest,
      public ::testing::WithParamInterface<std::tuple<OfferCase, Answer>> {};

// The case first takes the deal off offer, then the panel is answered. The answer must change
// neither the count of hides nor the car's approval, whatever the case left them at.
TEST_P(JobRequestPanelOfferTest, ADealNoLongerOnOfferIsLeftAlone) {
    const auto& [c, answer] = GetParam();
    CarDeal* deal = Deal("Deal A");
    // In the "Deleted" case the car goes with its deal, and a plain pointer would dangle by the
    // time it is read below.
    const engine::Ref<WaitingCar> car = Car("Deal A");  // gone with a deleted deal
    c.setUp(*this, *panel, *deal);
    // Read after the setup, because "AcceptedHere" and "DeclinedHere" have already hidden the
    // panel once by answering it.
    const int hides = Played("Panel/Hide");
    const bool approved = car && car->IsApproved();
    answer == Answer::Accept ? panel->AcceptJob() : panel->DeclineJob();
    EXPECT_EQ(Played("Panel/Hide"), hides) << "nothing done, so nothing hidden";
    StepFrames(1);
    // A deleted deal has no car left to find, so the approval is compared only where the object
    // still exists.
    if (engine::GameObject* carObject = engine::FindObjectByPath(scene, "Deal A/Car")) {
        EXPECT_EQ(carObject->GetComponent<WaitingCar>()->IsApproved(), approved);
    }
}

// Covers no deal at all, a deleted one, answers given through the panel, decisions made on the
// deal or on the car behind the panel's back, and a deal merely switched off.
const OfferCase kOfferCases[] = {
    {"NoDeal", [](JobRequestPanelTest&, JobRequestPanel&, CarDeal&) {}},
    {"Deleted",
     [](JobRequestPanelTest& t, JobRequestPanel& panel, CarDeal& deal) {
         panel.ShowPanel(&deal);
         t.Destroy(deal.gameObject());
         EXPECT_FALSE(panel.CarDeal()) << "a deleted deal reads as none";
     }},
    {"AcceptedHere",
     [](JobRequestPanelTest&, JobRequestPanel& panel, CarDeal& deal) {
         panel.ShowPanel(&deal);
         panel.AcceptJob();
     }},
    {"DeclinedHere",
     [](JobRequestPanelTest&, JobRequestPanel& panel, CarDeal& deal) {
         panel.ShowPanel(&deal);
         panel.DeclineJob();
     }},
    {"DeclinedByTheDeal",
     [](JobRequestPanelTest&, JobRequestPanel& panel, CarDeal& deal) {
         panel.ShowPanel(&deal);
         deal.DeclineDeal();
     }},
    {"ApprovedByTheDeal",
     [](JobRequestPanelTest&, JobRequestPanel& panel, CarDeal& deal) {
         panel.ShowPanel(&deal);
         deal.ApproveCarDeal();
     }},
    {"HiddenFromThePlayer",
     [](JobRequestPanelTest&, JobRequestPanel& panel, CarDeal& deal) {
         panel.ShowPanel(&deal);
         deal.gameObject().SetActive(false);
     }},
    {"CarTakenAlready",
     [](JobRequestPanelTest&, JobRequestPanel& panel, CarDeal& deal) {
         panel.ShowPanel(&deal);
         // Approves the car directly, without going through the deal or the panel.
         deal.Car->OnCarApproved();
     }},
};

// Combine pairs every case with both answers: 8 cases times 2 answers make 16 tests.
INSTANTIATE_TEST_SUITE_P(Cases, JobRequestPanelOfferTest,
                         ::testing::Combine(::testing::ValuesIn(kOfferCases),
                                            ::testing::Values(Answer::Accept, Answer::Decline)),
                         [](const auto& info) {
                             // Builds names such as "Deleted_Accept". GoogleTest wants them unique
                             // and made of letters, digits and underscores, so the case names hold
                             // no spaces.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Answer::Accept ? "_Accept"
                                                                               : "_Decline");
                         });

}  // namespace
}  // namespace garage
