// The shared car data as scene files give it: numbers and names for the enumerations, a car's
// description on its model, a broken car's data asset naming its template, and the two small
// operations on them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/load_error.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "game/data/broken_car_info.h"
#include "game/data/car_info.h"
#include "game/data/part_type.h"
#include "game/game_types.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace garage {
namespace {

// A broken car's data asset is read with the scene that names it, so its holder here is a
// small component.
class CarHolder : public engine::Component {
public:
    // Filled by the scene loader: the scene gives a path such as assets/data/sedan.json under this
    // key, and the tests read the loaded asset back through the pointer.
    std::shared_ptr<const BrokenCarInfo> carInfo;
    static void Reflect(auto& r) { r.Field("carInfo", &CarHolder::carInfo); }
};

class CarDataTest : public engine::testing::SceneFixture {
protected:
    void SetUp() override {
        RegisterGameTypes();
        // RegisterGameTypes cannot know a component declared in this test, so it is registered
        // here, before a scene names it.
        engine::TypeOf<CarHolder>();
        files.Write("scenes/templates/sedan.json", R"({"root": {"name": "Sedan",
            "components": {"CarInfo": {"paintColors": [4, "Red"]}}}})");
        loader = std::make_unique<engine::SceneLoader>(scene, root);
    }
    // Returns the load error's message, or an empty string if the scene loads. A search for the
    // expected text then finds nothing, so an unexpected success fails the test too.
    std::string LoadError(const std::string& path) {
        try {
            loader->LoadScene(path);
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "";
    }

    engine::testing::DataFolder files{"car_data"};
    // Members are initialised in declaration order, so this must stay below files, whose folder it
    // refers to.
    const std::filesystem::path& root = files.root();
    std::unique_ptr<engine::SceneLoader> loader;
};

TEST_F(CarDataTest, BrokenCarAssetNamesItsTemplateAndTreatmentsByNumberOrName) {
    // Numbers and names are mixed on purpose: 12 must read as Repair and 2 as Wheels, with the
    // list order kept.
    files.Write("assets/data/sedan.json", R"({"asset": "BrokenCarInfo",
        "CarTemplate": {"template": "scenes/templates/sedan.json"},
        "CarTreatments": [12, "Paint", 2], "BasePrice": 300})");
    files.Write("scenes/lot.json", R"({"objects": [{"name": "Lot",
        "components": {"CarHolder": {"carInfo": "assets/data/sedan.json"}}}]})");
    loader->LoadScene("scenes/lot.json");

    const auto& info = engine::FindObjectByPath(scene, "Lot")->GetComponent<CarHolder>()->carInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->CarTreatments,
              (std::vector<Upgrades>{Upgrades::Repair, Upgrades::Paint, Upgrades::Wheels}));
    EXPECT_EQ(info->BasePrice, 300);
    // The template is read without placing a car in the scene: its CarInfo must already hold the
    // colours from sedan.json, where 4 reads as Blue.
    ASSERT_NE(info->CarTemplate.get(), nullptr);
    const CarInfo* car = info->CarTemplate->GetComponent<CarInfo>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->paintColors, (std::vector<PaintColor>{PaintColor::Blue, PaintColor::Red}));
}

TEST_F(CarDataTest, BadValuesNameTheFileAndThePlace) {
    struct Case {
        const char* asset;
        const char* expected;
    };
    // Each asset has a single fault: a number outside the enumeration, an unknown name, text for a
    // number, and an unknown field. For a list the place includes the element's index, hence the
    // 0.
    const Case cases[] = {
        {R"({"asset": "BrokenCarInfo", "CarTreatments": [13]})", "/CarTreatments/0"},
        {R"({"asset": "BrokenCarInfo", "CarTreatments": ["Polish"]})", "\"Polish\""},
        {R"({"asset": "BrokenCarInfo", "BasePrice": "cheap"})", "/BasePrice"},
        {R"({"asset": "BrokenCarInfo", "Price": 3})", "no field named \"Price\""},
    };
    for (const Case& c : cases) {
        // Every pass overwrites the same two files, so each load has to read them afresh. A kept
        // result from the first pass would report /CarTreatments/0 where "Polish" is expected.
        files.Write("assets/data/bad.json", c.asset);
        files.Write("scenes/lot.json", R"({"objects": [{"name": "Lot",
            "components": {"CarHolder": {"carInfo": "assets/data/bad.json"}}}]})");
        const std::string error = LoadError("scenes/lot.json");
        // The message must name the asset holding the bad value, not just the scene that refers to
        // it.
        EXPECT_NE(error.find("assets/data/bad.json"), std::string::npos)
            << c.asset << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.asset << ": " << error;
    }
    // Here the bad value is in the scene itself: a fraction is refused for a count, not rounded.
    files.Write("scenes/car.json", R"({"objects": [{"name": "Car",
        "components": {"CarInfo": {"totalPaintCount": 1.5}}}]})");
    EXPECT_NE(LoadError("scenes/car.json").find("/totalPaintCount"), std::string::npos);
}

TEST_F(CarDataTest, DisableWheelsAndPartGroupsSwitchTheirObjects) {
    // The skirts start inactive so that switching them on is a visible change.
    files.Write("scenes/car.json", R"({"objects": [{"id": "car", "name": "Car",
        "components": {"CarInfo": {"objWheels": ["w1", "w2"],
                                   "skirts": [{"objects": ["s1", "s2"]}]}},
        "children": [{"id": "w1", "name": "W1"}, {"id": "w2", "name": "W2"},
                     {"id": "s1", "name": "S1", "active": false},
                     {"id": "s2", "name": "S2", "active": false}]},
        {"name": "Bare", "components": {"CarInfo": {}}, "children": [{"name": "Wheel"}]}]})");
    loader->LoadScene("scenes/car.json");
    CarInfo& car = *engine::FindObjectByPath(scene, "Car")->GetComponent<CarInfo>();

    // W2 stays listed in objWheels after it is destroyed. FlushDestroyed removes it at once,
    // without a frame step, so DisableWheels meets a missing object and must still switch off W1.
    scene.Destroy(engine::FindObjectByPath(scene, "Car/W2"));  // a wheel already gone
    scene.FlushDestroyed();
    car.DisableWheels();
    EXPECT_FALSE(engine::FindObjectByPath(scene, "Car/W1")->activeSelf());

    car.skirts[0].SetEnable(true);
    EXPECT_TRUE(engine::FindObjectByPath(scene, "Car/S1")->activeSelf());
    EXPECT_TRUE(engine::FindObjectByPath(scene, "Car/S2")->activeSelf());
    car.skirts[0].SetEnable(false);
    EXPECT_FALSE(engine::FindObjectByPath(scene, "Car/S2")->activeSelf());

    // No wheel objects: nothing changes.
    engine::FindObjectByPath(scene, "Bare")->GetComponent<CarInfo>()->DisableWheels();
    // The child is called Wheel but is not listed in objWheels: the list decides, not the name.
    EXPECT_TRUE(engine::FindObjectByPath(scene, "Bare/Wheel")->activeSelf());
}

TEST(PartTypeTest, OnlyTheFourWheelSlotsAreWheelIndices) {
    // The range runs past both ends of the slots: 3 gives 3, while -1 and 4 both give -1.
    for (int value = -2; value <= 14; ++value) {
        const int index = WheelIndex(static_cast<PartType>(value));
        EXPECT_EQ(index, value >= 0 && value <= 3 ? value : -1) << value;
    }
}

}  // namespace
}  // namespace garage
