// The bay's three body-part stages on a small scene: each offers its own list of the car's
// variants, as many as that kind of part offers, and takes only a carried part of that list.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/business/waiting_car.h"
#include "game/data/car_info.h"
#include "game/data/part_info.h"
#include "game/game_types.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// A part variant on the car (hidden until fitted) or a loose one the worker can carry.
std::string PartObject(const std::string& name, bool onCar) {
    // The same part appears twice in the scene under one name and PartInfo Id, so the prefix keeps
    // the two ids apart: "Front 1" becomes "carFront 1" on the car and "looseFront 1" off it. The
    // lists in CarInfo refer to the "car" ids.
    const std::string id = (onCar ? "car" : "loose") + name;
    // Only the loose kind gets a PartTemplate, which points at the inactive "model" object kept
    // beside the loose parts. The final braces close PartInfo, the components and the object, in
    // that order.
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "active": )" +
           (onCar ? "false" : "true") + R"(, "components": {"PartInfo": {"Id": ")" + name + R"(")" +
           (onCar ? "" : R"(, "PartTemplate": "model")") + "}}}";
}

// Builds the whole scene around two copies of each part: the car's children, which start inactive,
// and the children of "Loose Parts", which start active.
std::string PartsScene() {
    const std::vector<std::string> names{"Front 1", "Front 2",   "Front 3",   "Back 1",
                                         "Back 2",  "Spoiler 1", "Spoiler 2", "Spoiler 3"};
    // Both lists are comma-joined without a trailing comma. In the scene text, loose is followed
    // directly by a comma and the model object, so it must hold at least one part for the JSON to
    // parse.
    std::string onCar, loose;
    for (const std::string& name : names) {
        // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on a literal + string.
        if (!onCar.empty()) onCar += ',';
        onCar += PartObject(name, true);
        if (!loose.empty()) loose += ',';
        loose += PartObject(name, false);
    }
    // chanceRepair is 0 so that no Repair stage comes before the ones tested; SetUp checks the
    // resulting list.
    return R"({"objects": [
  {"name": "Manager", "components": {"GarageManager": {
     "mainCharacter": "worker", "CurrentFocusedGarage": "bay", "choicePanel": "panel"}}},
  {"id": "worker", "name": "Worker", "components": {"GarageCharacter": {"parentGrab": "hand"}},
   "children": [{"id": "hand", "name": "Hand"}]},
  {"id": "bay", "name": "Bay", "components": {"GarageRoom": {}}},
  {"id": "panel", "name": "Panel", "components": {"ChoicePanel": {
     "images": ["pic0", "pic1", "pic2"]}},
   "children": [
     {"name": "Option 0", "children": [{"id": "pic0", "name": "Picture",
       "components": {"UiImage": {}}}]},
     {"name": "Option 1", "children": [{"id": "pic1", "name": "Picture",
       "components": {"UiImage": {}}}]},
     {"name": "Option 2", "children": [{"id": "pic2", "name": "Picture",
       "components": {"UiImage": {}}}]}]},
  {"id": "car", "name": "Car", "components": {
     "WaitingCar": {"carInf": "car", "chanceRepair": 0,
                    "partTreatments": ["BumperFront", "BumperBack", "Spoiler"]},
     "CarInfo": {"frontBumpers": ["carFront 1", "carFront 2", "carFront 3"],
                 "backBumpers": ["carBack 1", "carBack 2"], "spoilers": ["carSpoiler 1", "carSpoiler 2", "carSpoiler 3"]}},
   "children": [)" +
           onCar + R"(]},
  {"name": "Loose Parts", "children": [)" +
           loose + R"(, {"id": "model", "name": "Model", "active": false}]}
]})";
}

class BayPartStageTest : public engine::testing::SceneFixture {
protected:
    // The order matters: the types are registered and the file is written before loading, and the
    // car has its treatments before the bay takes it in. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        RegisterGameTypes();
        files.Write("scenes/parts.json", PartsScene());
        engine::SceneLoader(scene, root).LoadScene("scenes/parts.json");
        StepFrames(1);
        ASSERT_NE(GarageManager::Instance(), nullptr);
        car().InitTreatments();
        // Pins the order of the stages, because the tests reach the front bumper by finishing
        // exactly two fixes, Paint and Wheels.
        ASSERT_EQ(car().CarTreatments(),
                  (std::vector{Upgrades::Paint, Upgrades::Wheels, Upgrades::BumperFront,
                               Upgrades::BumperBack, Upgrades::Spoiler}));
        bay().EnterNewCar(nullptr, &car(), &Object("Car"));
    }

    GarageRoom& bay() { return *Object("Bay").GetComponent<GarageRoom>(); }
    WaitingCar& car() { return *Object("Car").GetComponent<WaitingCar>(); }
    GarageCharacter& worker() { return *Object("Worker").GetComponent<GarageCharacter>(); }
    // Reads each option's own active flag, in panel order, so the result can be compared with a
    // list of three values.
    std::vector<bool> OptionsShown() {
        std::vector<bool> shown;
        for (const char* option : {"Panel/Option 0", "Panel/Option 1", "Panel/Option 2"})
            shown.push_back(Object(option).activeSelf());
        return shown;
    }
    // Offers the loose part `name` to the car, as the worker at the car would.
    void Offer(const std::string& name) {
        // A refused part stays in the worker's hand, so a second Offer grabs while something is
        // still held. The tests expect the newly named part to be the one that is then tried on
        // the car.
        worker().GrabPart(Object("Loose Parts/" + name).GetComponent<PartInfo>());
        bay().AddCharacterPartToCar();
    }

    // Must stay above root, which binds to a folder owned by this member; members are initialised
    // in the order they are declared.
    engine::testing::DataFolder files{"bay_parts"};
    const std::filesystem::path& root = files.root();
};

TEST_F(BayPartStageTest, EachPartStageOffersAndFitsOnlyItsOwnListOfTheCarsVariants) {
    struct Case {
        Upgrades fix;
        std::vector<bool> offered;  // the panel's options shown
        const char* otherList;      // a variant of another kind: refused
        const char* fits;           // a variant of this kind, offered or not
    };
    // The cases follow the car's treatment order, since each one starts at the stage the previous
    // one finished. The back bumper shows a single option although the car has two variants, and
    // "Back 2" must fit all the same.
    const Case cases[] = {
        {Upgrades::BumperFront, {true, true, true}, "Back 1", "Front 3"},
        {Upgrades::BumperBack, {true, false, false}, "Front 1", "Back 2"},
        {Upgrades::Spoiler, {true, true, true}, "Back 1", "Spoiler 3"},
    };
    bay().FinishCurrentFix();  // paint
    bay().FinishCurrentFix();  // wheels
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fits);
        ASSERT_EQ(bay().CurrentFix(), c.fix);
        EXPECT_EQ(OptionsShown(), c.offered);
        Offer(c.otherList);
        // A refusal changes nothing: the part is still held, the car's variant of that name stays
        // hidden and the stage does not move on.
        EXPECT_TRUE(worker().IsHoldingPart());
        EXPECT_FALSE(Object(std::string("Car/") + c.otherList).activeSelf());
        EXPECT_EQ(bay().CurrentFix(), c.fix);
        Offer(c.fits);
        // Acceptance empties the hand and shows the car's own variant with the same name as the
        // loose part.
        EXPECT_FALSE(worker().IsHoldingPart());
        EXPECT_TRUE(Object(std::string("Car/") + c.fits).activeSelf());
    }
    EXPECT_TRUE(bay().IsCurrentCarFinished());
    // Paint and Wheels finished by hand plus three fitted parts make five.
    EXPECT_EQ(bay().FixesExecuted().size(), 5u);
}

TEST_F(BayPartStageTest, AFrontBumperListOfTwoOffersTwoOptionsAndAnEmptyThird) {
    // The list is shortened after the bay has taken the car in but before the front bumper stage
    // starts, so the stage has to go by the list as it is then.
    Object("Car").GetComponent<CarInfo>()->frontBumpers.resize(2);
    bay().FinishCurrentFix();  // paint
    bay().FinishCurrentFix();  // wheels
    ASSERT_EQ(bay().CurrentFix(), Upgrades::BumperFront);
    EXPECT_EQ(OptionsShown(), (std::vector{true, true, false}));
    Offer("Front 3");  // no longer one of the car's variants
    EXPECT_TRUE(worker().IsHoldingPart());
    EXPECT_EQ(bay().CurrentFix(), Upgrades::BumperFront);
    Offer("Front 2");
    EXPECT_TRUE(Object("Car/Front 2").activeSelf());
    // Fitting the part ends the stage by itself; no FinishCurrentFix is called here.
    EXPECT_EQ(bay().CurrentFix(), Upgrades::BumperBack);
}

}  // namespace
}  // namespace garage
