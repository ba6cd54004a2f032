// The bay's paint stage on a small scene: the colours offered by the bay's level, the channel a
// chosen colour is counted on, the counting every physics step with its one scheduled end, the
// finished body's material, and the progress displays following the car.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/fx/feedback_player.h"
#include "engine/fx/particle_system.h"
#include "engine/paint/paintable_texture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/offscreen_indicator.h"
#include "game/business/waiting_car.h"
#include "game/data/car_info.h"
#include "game/game_types.h"
#include "game/garage/choice_panel.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "game/garage/spray_paint_colors.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// One car whose only stages are Paint and Wheels: chanceRepair is 0 and chanceWheels is 1. The
// worker's OnPaintStart and OnClearState events are wired here to the spray's StartPaint and
// EndPaint, so the spray effects follow the worker only through this scene data. The body is a
// single box that carries the renderer, the paintable texture and the channel counter together.
// There are materials for red, yellow and blue only, which leaves green and black to test the
// fallback. Other Bay is there just to take the focus away.
constexpr const char* kBayPaintScene = R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "CurrentFocusedGarage": "bay", "choicePanel": "panel"}}},
  {"id": "worker", "name": "Worker", "components": {"GarageCharacter": {
     "sprayPaintColors": "spray",
     "OnPaintStart": [{"target": "spray", "component": "SprayPaintColors",
                       "operation": "StartPaint", "arguments": []}],
     "OnClearState": [{"target": "spray", "component": "SprayPaintColors",
                       "operation": "EndPaint", "arguments": []}]}}},
  {"id": "spray", "name": "Spray", "components": {"SprayPaintColors": {
     "paintRed": "red", "paintYellow": "yellow", "paintBlue": "blue"}},
   "children": [
     {"id": "red", "name": "Red", "components": {"ParticleSystem": {"looping": true}}},
     {"id": "yellow", "name": "Yellow", "components": {"ParticleSystem": {"looping": true}}},
     {"id": "blue", "name": "Blue", "components": {"ParticleSystem": {"looping": true}}}]},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {
     "parentPaintTools": "paintTools", "targetPaint": "spot", "canvasPaintCounter": "canvas",
     "paintCounterImage": "fill", "paintCounterText": "text", "feedbackOnPaintEnd": "paintEnd",
     "feedbackPaint": "paintStart", "delayFinishPaintCar": 0.5}}},
  {"id": "otherBay", "name": "Other Bay", "components": {"GarageRoom": {}}},
  {"id": "paintTools", "name": "Paint Tools",
   "children": [{"id": "spot", "name": "Spot", "components": {"OffscreenIndicator": {}}}]},
  {"id": "canvas", "name": "Canvas", "children": [
     {"id": "fill", "name": "Fill", "components": {"UiImage": {}, "ChannelCounterFill": {}}},
     {"id": "text", "name": "Text", "components": {"UiLabel": {}, "ChannelCounterText": {}}}]},
  {"id": "paintEnd", "name": "Paint End", "components": {"FeedbackPlayer": {}}},
  {"id": "paintStart", "name": "Paint Start", "components": {"FeedbackPlayer": {}}},
  {"id": "panel", "name": "Panel", "components": {"ChoicePanel": {
     "images": ["pic0", "pic1", "pic2"], "feedbackShowPanel": "show",
     "feedbackHidePanel": "hide"}},
   "children": [
     {"id": "show", "name": "Show", "components": {"FeedbackPlayer": {}}},
     {"id": "hide", "name": "Hide", "components": {"FeedbackPlayer": {}}},
     {"name": "Option 0", "children": [{"id": "pic0", "name": "Picture",
       "components": {"UiImage": {}}}]},
     {"name": "Option 1", "children": [{"id": "pic1", "name": "Picture",
       "components": {"UiImage": {}}}]},
     {"name": "Option 2", "children": [{"id": "pic2", "name": "Picture",
       "components": {"UiImage": {}}}]}]},
  {"id": "car", "name": "Car", "components": {
     "WaitingCar": {"carInf": "car", "chanceRepair": 0, "chanceWheels": 1},
     "CarInfo": {"body": "body", "paintChannelCounter": "body", "totalPaintCount": 0.5,
                 "paintColors": ["Red", "Yellow", "Blue"],
                 "materialRed": {"color": [1, 0, 0, 1]},
                 "materialYellow": {"color": [1, 1, 0, 1]},
                 "materialBlue": {"color": [0, 0, 1, 1]}}},
   "children": [
     {"id": "body", "name": "Body", "components": {
        "MeshFilter": {"sharedMesh": {"primitive": "box", "size": [1, 1, 1]}},
        "MeshRenderer": {"materials": [{"color": [0.5, 0.5, 0.5, 1]}]},
        "PaintableTexture": {"size": 32}, "ChannelCounter": {}}}]}
]})";

// Each test gets a fresh scene, so a changed level, share or focus does not reach the next test.
// Inside one test nothing is reset: loops over cases must undo what the case before left behind.
class BayPaintTest : public engine::testing::SceneFixture {
protected:
    // The order matters: the scene needs a frame before the manager is looked up, and the car's
    // treatments must be set before the bay takes it, since they decide the first stage. The
    // surface is measured last, once the texture reports ready. A failed ASSERT here keeps the
    // test body from running on a half-built scene.
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/paint.json", kBayPaintScene);
        engine::SceneLoader(scene, root).LoadScene("scenes/paint.json");
        StepFrames(1);
        ASSERT_NE(GarageManager::Instance(), nullptr);
        car().InitTreatments();
        ASSERT_EQ(car().CarTreatments(), (std::vector{Upgrades::Paint, Upgrades::Wheels}));
        bay().EnterNewCar(nullptr, &car(), &Object("Car"));
        ASSERT_EQ(bay().CurrentFix(), Upgrades::Paint);
        ASSERT_TRUE(paint().Ready()) << paint().error();
        total = paint().surface()->count();
        // The tests take halves and quarters of this number with integer division, so it has to be
        // large enough for the rounding to stay small.
        ASSERT_GT(total, 100);
    }

    GarageRoom& bay() { return *Object("Bay").GetComponent<GarageRoom>(); }
    WaitingCar& car() { return *Object("Car").GetComponent<WaitingCar>(); }
    CarInfo& info() { return *Object("Car").GetComponent<CarInfo>(); }
    ChoicePanel& panel() { return *Object("Panel").GetComponent<ChoicePanel>(); }
    SprayPaintColors& spray() { return *Object("Spray").GetComponent<SprayPaintColors>(); }
    engine::PaintableTexture& paint() {
        return *Object("Car/Body").GetComponent<engine::PaintableTexture>();
    }
    // The count runs from the start of the test and is never reset, so callers that loop or come
    // in late compare it with an earlier reading.
    int Played(const char* path) {
        return Object(path).GetComponent<engine::FeedbackPlayer>()->timesPlayed();
    }
    bool Emitting(const char* path) {
        return Object(path).GetComponent<engine::ParticleSystem>()->isEmitting();
    }
    // Paints the first `texels` surface texels in `color`, as the painter's writes would.
    void PaintTexels(int texels, engine::Rgba8 color) {
        // Writing starts at texel 0 on every call, so calls overlap instead of adding up: 99
        // texels and then 100 in the same colour leave 100 painted, not 199.
        for (int i = 0; i < texels; ++i) paint().Write(i, color, 0);
    }
    // Chooses `color` as the choice panel would: on the worker's spray, then the bay is told.
    void Choose(PaintColor color) {
        // The spray must hold the colour first, because the call to the bay carries none.
        spray().SetPaintColor(color);
        bay().OnSelectPaintColor();
    }
    // Returns the pointer itself, so tests can check that the body uses the car's own material
    // object and not just one of equal colour.
    const engine::Material* BodyMaterial() {
        return Object("Car/Body").GetComponent<engine::MeshRenderer>()->MaterialOf(0);
    }

    // Must stay declared before root: members are initialised in declaration order, and root is
    // bound to a folder that files owns.
    engine::testing::DataFolder files{"bay_paint"};
    const std::filesystem::path& root = files.root();
    int total = 0;
    // The two paints are strong on opposite channels (230 against 20), so each one counts on its
    // own channel and not on the other's.
    const engine::Rgba8 red{230, 20, 20, 255};
    const engine::Rgba8 blue{20, 40, 230, 255};
};

TEST_F(BayPaintTest, TheSpotOffersTheColoursTheLevelAllowsCappedByTheCarsList) {
    struct Case {
        int level;
        std::vector<PaintColor> listed;
        std::vector<PaintColor> offered;
    };
    // The level takes that many colours from the front of the car's list: level 2 with Red,
    // Yellow, Blue gives Red and Yellow. The list with only Blue shows that the offer comes from
    // the car, since level 3 then gives one colour and not three. An empty list or level 0 gives
    // an empty offer.
    const std::vector<PaintColor> three{PaintColor::Red, PaintColor::Yellow, PaintColor::Blue};
    const Case cases[] = {
        {1, three, {PaintColor::Red}},
        {2, three, {PaintColor::Red, PaintColor::Yellow}},
        {3, three, three},
        {3, {PaintColor::Blue}, {PaintColor::Blue}},
        {2, {}, {}},
        {0, three, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Level and list change while the same car stays in the bay, so the offer has to be worked
        // out again at each entry to the spot.
        bay().SetLevel(c.level);
        info().paintColors = c.listed;
        const int shown = Played("Panel/Show");
        bay().OnPlayerEnterPaintCollider();
        EXPECT_EQ(bay().PaintColors(), c.offered);
        EXPECT_EQ(panel().CurrentColors(), c.offered);
        EXPECT_EQ(Played("Panel/Show"), shown + 1) << "shown also when there is nothing to offer";
    }
}

// A car object that carries no car (no CarInfo) lists no colours: the spot offers none, not
// the ones offered for the car before it, and no click can choose one.
TEST_F(BayPaintTest, ACarObjectWithoutACarOffersNoColour) {
    bay().SetLevel(3);
    bay().OnPlayerEnterPaintCollider();
    // Three colours must be on offer first; otherwise the empty lists below would not show that
    // the old offer was dropped.
    ASSERT_EQ(bay().PaintColors().size(), 3u);
    // The same WaitingCar still supplies the stages, so the bay starts in Paint; only the object
    // passed as the car lacks CarInfo.
    bay().EnterNewCar(nullptr, &car(), &scene.CreateObject("Bare"));
    ASSERT_EQ(bay().CurrentFix(), Upgrades::Paint);
    bay().OnPlayerEnterPaintCollider();
    EXPECT_TRUE(bay().PaintColors().empty());
    EXPECT_TRUE(panel().CurrentColors().empty());
    // Index 0 is already past the end of the empty offer, so the click must be ignored.
    panel().OnChoiceClick(0);
    EXPECT_FALSE(bay().IsChosedPaint());
}

TEST_F(BayPaintTest, TheSpotOffersOnlyInAPaintStageBeforeAColourIsChosenAndLeavingAlwaysHides) {
    const int shown = Played("Panel/Show");
    const int hidden = Played("Panel/Hide");
    bay().OnPlayerEnterPaintCollider();
    bay().OnPlayerExitPaintCollider();
    EXPECT_EQ(Played("Panel/Show"), shown + 1);
    EXPECT_EQ(Played("Panel/Hide"), hidden + 1);

    panel().OnChoiceClick(0);  // red, the only colour of a level-1 bay
    EXPECT_TRUE(bay().IsChosedPaint());
    bay().OnPlayerEnterPaintCollider();  // coming back after the choice
    bay().OnPlayerExitPaintCollider();
    EXPECT_EQ(Played("Panel/Show"), shown + 1);
    // The three are the first leave, the click and the second leave.
    EXPECT_EQ(Played("Panel/Hide"), hidden + 3) << "the click hides it, and so does leaving";

    bay().FinishCurrentFix();  // on to Wheels: the spot offers nothing there
    ASSERT_EQ(bay().CurrentFix(), Upgrades::Wheels);
    bay().OnPlayerEnterPaintCollider();
    EXPECT_EQ(Played("Panel/Show"), shown + 1);
}

TEST_F(BayPaintTest, TheChosenColourPicksTheCountedChannelAndStartsThePaint) {
    // The bay and the displays name the channel with separate enums, so both are listed and must
    // agree for each colour.
    struct Case {
        PaintColor color;
        GarageRoom::CountRGBA counted;
        engine::PaintChannel shown;
        const char* spraying;  // the effect that plays, or none
    };
    // Only Blue is counted on B. Yellow shares R with Red but has its own spray effect. Green has
    // no effect in the scene, so it falls back to R and nothing sprays.
    const Case cases[] = {
        {PaintColor::Red, GarageRoom::CountRGBA::CountR, engine::PaintChannel::R, "Spray/Red"},
        {PaintColor::Yellow, GarageRoom::CountRGBA::CountR, engine::PaintChannel::R,
         "Spray/Yellow"},
        {PaintColor::Blue, GarageRoom::CountRGBA::CountB, engine::PaintChannel::B, "Spray/Blue"},
        {PaintColor::Green, GarageRoom::CountRGBA::CountR, engine::PaintChannel::R, nullptr},
    };
    bay().OnCharacterEnterRoom();  // the bay hears the worker's paint start
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.color));
        // Stops the effect of the case before, so one still running cannot pass for this case's.
        spray().EndPaint();
        const int started = Played("Paint Start");
        // The canvas and the pick-up indicator are put in the opposite of the expected state, so
        // each case proves that the choice itself switches them.
        Object("Canvas").SetActive(false);
        Object("Paint Tools/Spot").GetComponent<engine::OffscreenIndicator>()->SetEnabled(true);
        Choose(c.color);
        EXPECT_EQ(bay().CountTypePaint(), c.counted);
        EXPECT_EQ(Object("Canvas/Fill").GetComponent<engine::ChannelCounterFill>()->channel,
                  c.shown);
        EXPECT_EQ(Object("Canvas/Text").GetComponent<engine::ChannelCounterText>()->channel,
                  c.shown);
        EXPECT_TRUE(Object("Canvas").activeSelf());
        EXPECT_TRUE(bay().IsChosedPaint());
        EXPECT_FALSE(
            Object("Paint Tools/Spot").GetComponent<engine::OffscreenIndicator>()->enabled());
        EXPECT_EQ(Played("Paint Start"), started + 1) << "the worker's paint start reached the bay";
        // With no effect expected, the null test comes first and keeps the string from being
        // compared with a null pointer; all three effects must then be silent.
        for (const char* effect : {"Spray/Red", "Spray/Yellow", "Spray/Blue"})
            EXPECT_EQ(Emitting(effect), c.spraying && std::string(effect) == c.spraying) << effect;
    }
}

TEST_F(BayPaintTest, CoverageAtTheCarsShareSchedulesOneEndThatPaintsTheBodyAndEndsTheStage) {
    bay().OnCharacterEnterRoom();
    Choose(PaintColor::Red);
    const int needed = total / 2;
    // The share is derived from a whole number of texels, so the threshold falls exactly on
    // needed. With 1001 texels needed is 500 and the share 500/1001; a plain 0.5 would ask for
    // 500.5 texels, and 500 would fall short.
    info().totalPaintCount = static_cast<float>(needed) / static_cast<float>(total);

    StepPhysics(3);  // nothing painted yet: a count of 0 does nothing
    EXPECT_EQ(bay().PaintCount(), 0);
    PaintTexels(needed - 1, blue);  // the wrong channel counts for nothing
    PaintTexels(needed - 1, red);
    StepPhysics(3);
    EXPECT_EQ(bay().PaintCount(), needed - 1);
    EXPECT_FALSE(bay().IsPaintEndPending());
    EXPECT_EQ(Played("Paint End"), 0);

    // Overlaps the texels painted before and adds just one, which takes the count from one below
    // the share to the share itself.
    PaintTexels(needed, red);  // exactly the car's share
    StepPhysics(1);
    EXPECT_TRUE(bay().IsPaintEndPending());
    PaintTexels(total, red);  // far above it for a while: still one end
    StepPhysics(20);
    EXPECT_EQ(Played("Paint End"), 1);
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Paint) << "the end waits for delayFinishPaintCar";

    StepFrames(40);  // past the 0.5 s delay
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Wheels);
    EXPECT_FALSE(bay().IsPaintEndPending());
    ASSERT_NE(BodyMaterial(), nullptr);
    EXPECT_EQ(BodyMaterial(), info().materialRed.get());
    // The path is the worker's OnClearState event, which the scene wires to the spray's EndPaint.
    EXPECT_FALSE(Emitting("Spray/Red")) << "the stage's end cleared the worker, so the spray stops";
    EXPECT_EQ(Played("Paint End"), 1);
}

TEST_F(BayPaintTest, TheFinishedBodyTakesTheMaterialOfTheSprayedColour) {
    // The pointer to member lets the table name a CarInfo field before there is a car to read it
    // from; it is applied to the scene's car in the last check of the loop.
    struct Case {
        PaintColor color;
        const std::shared_ptr<engine::Material> CarInfo::*material;
    };
    const Case cases[] = {
        {PaintColor::Yellow, &CarInfo::materialYellow}, {PaintColor::Blue, &CarInfo::materialBlue},
        {PaintColor::Red, &CarInfo::materialRed},       {PaintColor::Black, &CarInfo::materialRed},
        {PaintColor::Green, &CarInfo::materialRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.color));
        // The case before ended in Wheels, so the same car is given its stages again and
        // re-entered to get back to Paint.
        car().InitTreatments();
        bay().EnterNewCar(nullptr, &car(), &Object("Car"));
        // The body still carries the full coverage of the case before, which could meet the share
        // before this case has painted anything.
        paint().Clear();
        info().totalPaintCount = 0.25f;
        Choose(c.color);
        // The paint has to match the counted channel: blue for Blue, red for the others, which are
        // all counted on R. The worker never enters the bay in this test, so choosing the colour
        // is enough to start the counting.
        PaintTexels(total, c.color == PaintColor::Blue ? blue : red);
        StepPhysics(1);
        StepFrames(40);
        EXPECT_EQ(bay().CurrentFix(), Upgrades::Wheels);
        EXPECT_EQ(BodyMaterial(), (info().*c.material).get());
    }
}

TEST_F(BayPaintTest, APaintRestartInsideTheDelayDoesNotEndTheNextStageToo) {
    // The worker is inside the bay, so its paint-start event reaches the bay's listener.
    bay().OnCharacterEnterRoom();
    Choose(PaintColor::Red);
    ASSERT_EQ(Played("Paint Start"), 1) << "the bay hears the worker start painting";
    info().totalPaintCount = 0.25f;
    PaintTexels(total, red);
    StepPhysics(1);
    ASSERT_TRUE(bay().IsPaintEndPending());
    ASSERT_EQ(Played("Paint End"), 1);
    // The worker starts painting again inside the delay: the bay's flag clears, the paint is
    // still above the share, but the end already pending is the only one.
    GarageManager::Instance()->mainCharacter->StartFix(Upgrades::Paint);
    ASSERT_EQ(Played("Paint Start"), 2);
    // Each of these steps finds coverage above the share again, with the worker's restart in
    // between; a second end would show as a second play of the feedback.
    StepPhysics(5);
    EXPECT_EQ(Played("Paint End"), 1) << "the end's feedback plays once";
    StepFrames(40);
    ASSERT_EQ(bay().CurrentFix(), Upgrades::Wheels);
    // Leaves time for a second end to fire. It would finish Wheels, the last stage, and with it
    // the car.
    StepFrames(60);
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Wheels);
    // A call by name skips the scheduling, so the method must itself do nothing when no end is
    // pending.
    bay().Invoke("FinishPaintCar", 0.0f);  // as a scene could: nothing is scheduled
    StepFrames(2);
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Wheels);
    EXPECT_TRUE(bay().IsWorking());
    EXPECT_EQ(bay().FixesExecuted(), std::vector{Upgrades::Paint});
}

TEST_F(BayPaintTest, AnEndScheduledForOneCarDoesNothingToTheNextCar) {
    Choose(PaintColor::Red);
    info().totalPaintCount = 0.25f;
    PaintTexels(total, red);
    StepPhysics(1);
    ASSERT_TRUE(bay().IsPaintEndPending());
    // Another car takes the bay inside the delay; its paint stage waits for its own paint.
    car().InitTreatments();
    // The same objects stand in for the next car; what counts is that the bay takes a car while an
    // end is pending.
    bay().EnterNewCar(nullptr, &car(), &Object("Car"));
    paint().Clear();
    // Runs past the moment the old end was due. Had it still applied, the new car would have moved
    // on to Wheels unpainted.
    StepFrames(40);
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Paint);
}

TEST_F(BayPaintTest, OnlyTheFocusedBayCounts) {
    // The colour is chosen while the bay still has the focus and the paint is far above the share,
    // so losing the focus is the one thing left to stop the count.
    Choose(PaintColor::Red);
    GarageManager::Instance()->CurrentFocusedGarage =
        Object("Other Bay").GetComponent<GarageRoom>();
    info().totalPaintCount = 0.25f;
    PaintTexels(total, red);
    StepPhysics(5);
    StepFrames(40);
    EXPECT_EQ(bay().PaintCount(), 0);
    EXPECT_FALSE(bay().IsPaintEndPending());
    EXPECT_EQ(bay().CurrentFix(), Upgrades::Paint);
}

TEST_F(BayPaintTest, TheProgressDisplaysShowTheCarsCounterUntilTheCarIsFinished) {
    auto& fill = *Object("Canvas/Fill").GetComponent<engine::ChannelCounterFill>();
    auto& text = *Object("Canvas/Text").GetComponent<engine::ChannelCounterText>();
    // The counters were filled in when the bay took the car during set-up, before any colour was
    // chosen.
    ASSERT_EQ(fill.counters.size(), 1u);
    EXPECT_EQ(fill.counters[0].get(), info().paintChannelCounter.get());
    EXPECT_EQ(text.counters.size(), 1u);
    EXPECT_EQ(fill.fullAt, 0.5f) << "full at the car's share";
    Choose(PaintColor::Red);
    PaintTexels(total / 4, red);
    // A quarter of the surface against a share of a half reads as half full: with 1002 texels,
    // 250/1002 is about 0.2495, and divided by 0.5 gives 0.499. The tolerance covers that
    // rounding. No step runs between painting and reading, so the fraction comes from the counter
    // as it stands.
    EXPECT_NEAR(fill.Fraction(), 0.5f, 0.01f);
    bay().FinishCurrentFix();  // paint
    bay().FinishCurrentFix();  // wheels: the car is finished
    ASSERT_TRUE(bay().IsCurrentCarFinished());
    EXPECT_TRUE(fill.counters.empty());
    EXPECT_TRUE(text.counters.empty());
}

}  // namespace
}  // namespace garage
