// Scene files, templates and data assets read from disk: what a level designer writes becomes
// objects, components and field values; every fault names the file and the place, and a failed
// load leaves nothing behind.

#include "engine/scene/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/load_error.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/data_asset_types.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_event.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace loader_test {

// The numbers are part of the data format: a file may give a treatment by name or by number, so
// [0, "Paint"] reads as Repair, Paint.
enum class Treatment { Repair = 0, Paint = 1, Wheels = 2 };

constexpr engine::EnumEntry<Treatment> kTreatments[] = {
    {"Repair", Treatment::Repair}, {"Paint", Treatment::Paint}, {"Wheels", Treatment::Wheels}};
// The argument serves only to choose the overload for this enum. Messages list the entries in
// table order, as in "Repair (0), Paint (1), Wheels (2)".
constexpr std::span<const engine::EnumEntry<Treatment>> EnumEntries(Treatment) {
    return kTreatments;
}

// A data asset rather than a component: it lives in a file of its own whose "asset" key names the
// type, and a Lot points at it by path.
struct CarRecord {
    std::string model;
    int doors = 4;
    std::vector<Treatment> treatments;
    static void Reflect(auto& r) {
        r.Field("model", &CarRecord::model);
        r.Field("doors", &CarRecord::doors);
        r.Field("treatments", &CarRecord::treatments);
    }
};

// Has fields of the many sorts the loader must fill: numbers, a vector, enums, lists, object and
// component references, templates, a data asset and an event. The table of broken files quotes
// these field names and the range of price, so renaming one changes expected messages.
class Lot : public engine::Component {
public:
    int price = 0;
    float speed = 1.0f;
    glm::vec3 spot{0.0f};
    // Differs from the Wheels given in yard.json, so the check there cannot pass on the default.
    Treatment treatment = Treatment::Paint;
    std::vector<Treatment> list;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Lot> neighbour;
    std::vector<engine::Ref<engine::GameObject>> templates;
    std::shared_ptr<const CarRecord> car;
    engine::SceneEvent<> onBought;
    // This counter and the two below are left out of Reflect, so data cannot set them and they
    // show only what Awake and Buy did.
    int awakeCount = 0;
    int bought = 0;
    int lastAmount = 0;

    void Awake() override { ++awakeCount; }
    void Buy(int amount) {
        ++bought;
        lastAmount = amount;
    }

    static void Reflect(auto& r) {
        // Range makes the loader refuse a whole number such as -5, which the type alone would
        // allow.
        r.Field("price", &Lot::price).Range(0, 100000);
        r.Field("speed", &Lot::speed);
        r.Field("spot", &Lot::spot);
        r.Field("treatment", &Lot::treatment);
        r.Field("list", &Lot::list);
        r.Field("other", &Lot::other);
        r.Field("neighbour", &Lot::neighbour);
        r.Field("templates", &Lot::templates);
        r.Field("car", &Lot::car);
        r.Field("onBought", &Lot::onBought);
        // Makes Buy reachable by name from an event in data; its one int parameter sets the count
        // and kind that the argument faults are checked against.
        r.Method("Buy", &Lot::Buy);
    }
};

class LoaderTest : public engine::testing::SceneFixture {
protected:
    // Files name Lot and CarRecord by string, so both have to be registered before anything is
    // loaded.
    void SetUp() override {
        engine::TypeOf<Lot>();
        engine::RegisterDataAsset<CarRecord>();
        std::filesystem::create_directories(root / "scenes" / "templates");
        loader = std::make_unique<engine::SceneLoader>(scene, root);
    }

    void Write(const std::string& path, const std::string& text) {
        // Makes missing folders first, since ofstream does not create them and would fail without
        // a word.
        std::filesystem::create_directories((root / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a load reads it; an existing file is overwritten.
        std::ofstream(root / path) << text;
    }

    // The error a load of `path` gives, or "" when it loads.
    std::string LoadError(const std::string& path) {
        // Other exception types are let through and fail the test, so a fault has to arrive as a
        // LoadError.
        try {
            loader->LoadScene(path);
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "";
    }

    // Counts root objects that are not templates. Children are not counted, and flushing first
    // lets objects already marked for destruction drop out.
    std::size_t LiveObjects() {
        scene.FlushDestroyed();
        std::size_t n = 0;
        for (engine::GameObject* r : scene.roots()) n += r->isTemplate() ? 0 : 1;
        return n;
    }

    // Has to stay above root, which is read from it, and above loader, so that the folder outlives
    // the loader using it.
    engine::testing::DataFolder folder{"loader"};
    std::filesystem::path root = folder.root();
    // Held by pointer, so a test can swap in a new loader that remembers no templates from earlier
    // loads.
    std::unique_ptr<engine::SceneLoader> loader;
};

TEST_F(LoaderTest, ObjectsComponentsFieldsAndReferencesBecomeLive) {
    Write("assets/data/sedan.json",
          R"({"asset": "CarRecord", "model": "Sedan", "treatments": ["Repair", 2]})");
    Write("scenes/templates/deal.json",
          R"({"root": {"name": "Deal", "children": [{"name": "Owner"}]}})");
    // Lot A names "b" three times before that object appears: as a GameObject, as a Lot and as an
    // event target. References therefore cannot be settled in a single pass in file order.
    Write("scenes/yard.json", R"({
      "objects": [
        {"id": "a", "name": "Lot A", "layer": 3,
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
         "components": {"Lot": {"price": 250, "speed": 3, "spot": [1, 0, -1], "treatment": "Wheels",
                                "list": [0, "Paint"], "other": "b", "neighbour": "b",
                                "templates": [{"template": "scenes/templates/deal.json"}],
                                "car": "assets/data/sedan.json",
                                "onBought": [{"target": "b", "operation": "Buy", "arguments": [7]}]}},
         "children": [{"name": "Sign", "active": false}]},
        {"id": "b", "name": "Lot B", "components": {"Lot": {"enabled": false}}}
      ]})");
    const std::vector<engine::GameObject*> made = loader->LoadScene("scenes/yard.json");
    // LoadScene returns the top-level objects in file order; Sign is a child of Lot A and is
    // reached through it.
    ASSERT_EQ(made.size(), 2u);
    engine::GameObject& a = *made[0];
    engine::GameObject& b = *made[1];
    EXPECT_EQ(a.name(), "Lot A");
    EXPECT_EQ(a.layer(), 3);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(a.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(a.transform().localScale(), glm::vec3(2));
    // The file gives degrees, glm::eulerAngles returns radians, and the trip through a quaternion
    // rounds, hence the conversion and the tolerance.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(a.transform().localRotation()).y), 90.0f, 1e-3f);
    ASSERT_EQ(a.transform().childCount(), 1u);
    EXPECT_FALSE(a.transform().GetChild(0)->gameObject().activeSelf());

    Lot* lot = a.GetComponent<Lot>();
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(lot->awakeCount, 1);  // woken once, when it went live
    EXPECT_EQ(lot->price, 250);
    EXPECT_EQ(lot->speed, 3.0f);
    EXPECT_EQ(lot->spot, glm::vec3(1, 0, -1));
    EXPECT_EQ(lot->treatment, Treatment::Wheels);
    EXPECT_EQ(lot->list, (std::vector<Treatment>{Treatment::Repair, Treatment::Paint}));
    EXPECT_EQ(lot->other.get(), &b);
    // The same id "b" yields an object for other and that object's Lot for neighbour: the field's
    // type decides.
    EXPECT_EQ(lot->neighbour.get(), b.GetComponent<Lot>());
    ASSERT_EQ(lot->templates.size(), 1u);
    ASSERT_TRUE(lot->templates[0]);
    EXPECT_TRUE(lot->templates[0]->isTemplate());
    EXPECT_EQ(lot->templates[0]->name(), "Deal");
    ASSERT_TRUE(lot->car);
    EXPECT_EQ(lot->car->model, "Sedan");
    EXPECT_EQ(lot->car->treatments, (std::vector<Treatment>{Treatment::Repair, Treatment::Wheels}));
    EXPECT_FALSE(b.GetComponent<Lot>()->enabled());

    // The bound Buy runs with 7 although Lot B's component is disabled.
    lot->onBought.Invoke();
    EXPECT_EQ(b.GetComponent<Lot>()->bought, 1);
    EXPECT_EQ(b.GetComponent<Lot>()->lastAmount, 7);

    // The staging tree is gone once the frame ends; the template stays to be copied.
    EXPECT_EQ(LiveObjects(), 2u);
    // Copying a template gives an ordinary object with the template's children, here the one
    // called Owner.
    engine::GameObject& copy = scene.Instantiate(*lot->templates[0]);
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_EQ(copy.transform().childCount(), 1u);
}

TEST_F(LoaderTest, ATemplateIsLoadedOnceAndSharedByEveryoneNamingIt) {
    Write("scenes/templates/car.json", R"({"root": {"name": "Car"}})");
    Write("scenes/yard.json", R"({"objects": [
        {"components": {"Lot": {"other": {"template": "scenes/templates/car.json"}}}},
        {"components": {"Lot": {"other": {"template": "scenes/templates/car.json"}}}}]})");
    const auto made = loader->LoadScene("scenes/yard.json");
    // Equal pointers show that both objects hold the one loaded template; asking the loader for
    // the path directly must give that same object too.
    EXPECT_EQ(made[0]->GetComponent<Lot>()->other.get(), made[1]->GetComponent<Lot>()->other.get());
    EXPECT_EQ(&loader->LoadTemplate("scenes/templates/car.json"),
              made[0]->GetComponent<Lot>()->other.get());
}

// One row of the fault table: name becomes the suffix of the test name, so it has to be unique and
// made of letters and digits; scene is the text of scenes/t.json; error is the complete message.
struct BrokenFile {
    const char* name;
    const char* scene;
    const char* error;
};

class BrokenSceneTest : public LoaderTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenSceneTest, IsRefusedWithItsPlaceAndLeavesNothing) {
    // The helper files are written for every row though few rows name one. loop.json names itself,
    // bad.json has text for price, car.json a fractional door count, and other.json holds a Lot
    // where a CarRecord is wanted.
    Write(
        "scenes/templates/loop.json",
        R"({"root": {"components": {"Lot": {"other": {"template": "scenes/templates/loop.json"}}}}})");
    Write("scenes/templates/bad.json", R"({"root": {"components": {"Lot": {"price": "x"}}}})");
    Write("assets/data/car.json", R"({"asset": "CarRecord", "doors": 2.5})");
    Write("assets/data/other.json", R"({"asset": "Lot"})");
    Write("scenes/t.json", GetParam().scene);
    EXPECT_EQ(LoadError("scenes/t.json"), GetParam().error);
    EXPECT_EQ(LiveObjects(), 0u);
    // LiveObjects skips templates, so this loop catches a template that a failed load left among
    // the roots. It relies on the flush done inside LiveObjects just before.
    for (engine::GameObject* r : scene.roots()) ADD_FAILURE() << "left behind: " << r->name();
}

// A place in a message is a JSON pointer: /objects/1/children/0/id is the id of the first child of
// the second object. A fault in a file that another file names is told from the inner file, with
// "(named at ...)" added for the outer one. In NotJson the text has 13 characters, so the parser
// stops at column 14. The NUL rows put the six-character escape in the file, which becomes a real
// NUL when the JSON is parsed.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenSceneTest,
    ::testing::Values(
        BrokenFile{"NotJson", R"({"objects": [)",
                   "scenes/t.json: not valid JSON: parse error at line 1, column 14: syntax error "
                   "while parsing value - unexpected end of input; expected '[', '{', or a "
                   "literal"},
        BrokenFile{"NoObjects", R"([])",
                   "scenes/t.json: a scene file is an object with a list of \"objects\""},
        BrokenFile{"UnknownTopKey", R"({"objects": [], "objets": 1})",
                   "scenes/t.json: /objets: unknown key \"objets\" (a scene file has objects, "
                   "comment)"},
        BrokenFile{"UnknownObjectKey", R"({"objects": [{"nmae": "x"}]})",
                   "scenes/t.json: /objects/0/nmae: unknown key \"nmae\" (an object has id, name, "
                   "active, layer, transform, components, children, comment)"},
        BrokenFile{"UnknownComponent", R"({"objects": [{"components": {"ParkingLott": {}}}]})",
                   "scenes/t.json: /objects/0/components/ParkingLott: unknown component "
                   "\"ParkingLott\""},
        BrokenFile{"UnknownField", R"({"objects": [{"components": {"Lot": {"prize": 1}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/prize: Lot has no field named "
                   "\"prize\""},
        BrokenFile{"WrongKind", R"({"objects": [{"components": {"Lot": {"price": "cheap"}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/price: expected an integer"},
        BrokenFile{"OutOfRange", R"({"objects": [{"components": {"Lot": {"price": -5}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/price: expected a number from 0 to "
                   "100000"},
        BrokenFile{"Fraction", R"({"objects": [{"components": {"Lot": {"price": 2.5}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/price: expected an integer"},
        BrokenFile{"HugeFloat", R"({"objects": [{"components": {"Lot": {"speed": 1e39}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/speed: expected a finite number"},
        BrokenFile{"ShortVector", R"({"objects": [{"components": {"Lot": {"spot": [1, 2]}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/spot: expected 3 numbers in a list"},
        BrokenFile{"BadVectorElement",
                   R"({"objects": [{"transform": {"position": [1, "up", 3]}}]})",
                   "scenes/t.json: /objects/0/transform/position/1: expected a number"},
        BrokenFile{"EnumName", R"({"objects": [{"components": {"Lot": {"treatment": "Polish"}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/treatment: \"Polish\" is not one of "
                   "Repair (0), Paint (1), Wheels (2)"},
        BrokenFile{"EnumNumber", R"({"objects": [{"components": {"Lot": {"list": [1, 7]}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/list/1: expected one of Repair (0), "
                   "Paint (1), Wheels (2)"},
        BrokenFile{"Layer", R"({"objects": [{"layer": 32}]})",
                   "scenes/t.json: /objects/0/layer: expected a layer from 0 to 31"},
        BrokenFile{"DuplicateId", R"({"objects": [{"id": "x"}, {"children": [{"id": "x"}]}]})",
                   "scenes/t.json: /objects/1/children/0/id: id \"x\" is used twice (first at "
                   "/objects/0/id)"},
        BrokenFile{"MissingId", R"({"objects": [{"components": {"Lot": {"other": "nobody"}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/other: no object with id \"nobody\" "
                   "in this file"},
        BrokenFile{"WrongComponent",
                   R"({"objects": [{"id": "x"}, {"components": {"Lot": {"neighbour": "x"}}}]})",
                   "scenes/t.json: /objects/1/components/Lot/neighbour: object \"x\" has no Lot"},
        BrokenFile{"UnknownOperation",
                   R"({"objects": [{"id": "x", "components": {"Lot": {"onBought":
                       [{"target": "x", "operation": "Sell"}]}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/onBought/0/target: object \"x\" has "
                   "no component with operation Sell"},
        BrokenFile{"OperationOfClass",
                   R"({"objects": [{"id": "x", "components": {"Lot": {"onBought":
                       [{"target": "x", "component": "Lot", "operation": "Sell"}]}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/onBought/0/operation: Lot has no "
                   "operation named \"Sell\""},
        BrokenFile{"ArgumentCount",
                   R"({"objects": [{"id": "x", "components": {"Lot": {"onBought":
                       [{"target": "x", "operation": "Buy"}]}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/onBought/0/arguments: Lot.Buy takes "
                   "1 argument(s), got 0"},
        BrokenFile{"ArgumentKind",
                   R"({"objects": [{"id": "x", "components": {"Lot": {"onBought":
                       [{"target": "x", "operation": "Buy", "arguments": [true]}]}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/onBought/0/arguments/0: expected an "
                   "integer"},
        BrokenFile{
            "MissingTemplate",
            R"({"objects": [{"components": {"Lot": {"other": {"template": "scenes/templates/none.json"}}}}]})",
            "scenes/templates/none.json: file not found (named at scenes/t.json: "
            "/objects/0/components/Lot/other)"},
        BrokenFile{
            "TemplateContainsItself",
            R"({"objects": [{"components": {"Lot": {"other": {"template": "scenes/templates/loop.json"}}}}]})",
            "scenes/templates/loop.json: /root/components/Lot/other/template: template "
            "\"scenes/templates/loop.json\" contains itself (named at scenes/t.json: "
            "/objects/0/components/Lot/other)"},
        BrokenFile{
            "BrokenTemplate",
            R"({"objects": [{"components": {"Lot": {"other": {"template": "scenes/templates/bad.json"}}}}]})",
            "scenes/templates/bad.json: /root/components/Lot/price: expected an integer "
            "(named at scenes/t.json: /objects/0/components/Lot/other)"},
        BrokenFile{
            "PathOutOfRoot",
            R"({"objects": [{"components": {"Lot": {"other": {"template": "../outside.json"}}}}]})",
            "../outside.json: path leads out of the data folder (named at scenes/t.json: "
            "/objects/0/components/Lot/other)"},
        BrokenFile{"AbsolutePath",
                   R"({"objects": [{"components": {"Lot": {"car": "/etc/passwd"}}}]})",
                   "/etc/passwd: absolute paths are not allowed; name files from the data folder "
                   "(named at scenes/t.json: /objects/0/components/Lot/car)"},
        BrokenFile{"BrokenDataAsset",
                   R"({"objects": [{"components": {"Lot": {"car": "assets/data/car.json"}}}]})",
                   "assets/data/car.json: /doors: expected an integer (named at scenes/t.json: "
                   "/objects/0/components/Lot/car)"},
        BrokenFile{"WrongDataAsset",
                   R"({"objects": [{"components": {"Lot": {"car": "assets/data/other.json"}}}]})",
                   "assets/data/other.json: /asset: this file holds a Lot, not a CarRecord "
                   "(named at scenes/t.json: /objects/0/components/Lot/car)"},
        // A NUL in a name or path is printed as the file spells it, and the message whole.
        BrokenFile{"NulInKey", R"({"objects": [{"na\u0000me": "x"}]})",
                   "scenes/t.json: /objects/0/na\\u0000me: unknown key \"na\\u0000me\" (an "
                   "object has id, name, active, layer, transform, components, children, "
                   "comment)"},
        BrokenFile{"NulInComponentName", R"({"objects": [{"components": {"Lot\u0000x": {}}}]})",
                   "scenes/t.json: /objects/0/components/Lot\\u0000x: unknown component "
                   "\"Lot\\u0000x\""},
        BrokenFile{
            "NulInTemplatePath",
            R"({"objects": [{"components": {"Lot": {"other": {"template": "scenes/a\u0000b.json"}}}}]})",
            "scenes/a\\u0000b.json: file name holds a NUL character (named at scenes/t.json: "
            "/objects/0/components/Lot/other)"},
        BrokenFile{"NulInFieldMessage",
                   R"({"objects": [{"components": {"Lot": {"treatment": "Pa\u0000int"}}}]})",
                   "scenes/t.json: /objects/0/components/Lot/treatment: \"Pa\\u0000int\" is not "
                   "one of Repair (0), Paint (1), Wheels (2)"},
        BrokenFile{"FaultAfterGoodObjects",
                   R"({"objects": [{"name": "fine", "components": {"Lot": {}}},
                                   {"components": {"Lot": {"speed": null}}}]})",
                   "scenes/t.json: /objects/1/components/Lot/speed: expected a number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, AComponentThatRefusesToStartTakesTheWholeLoadBack) {
    // The scene below uses both engine types by name, so they are registered here; SetUp covers
    // just Lot and CarRecord.
    engine::TypeOf<engine::Rigidbody>();
    engine::TypeOf<engine::MeshCollider>();
    // A concave mesh cannot ride a moving body: the collider throws when it goes live.
    Write("scenes/t.json", R"({"objects": [{"name": "fine", "components": {"Lot": {}}},
        {"name": "bad", "components": {"Rigidbody": {},
                                       "MeshCollider": {"sharedMesh": {"primitive": "box"}}}}]})");
    const std::string error = LoadError("scenes/t.json");
    // Only the start is compared, as the reason for the refusal follows it. The place is the whole
    // object, /objects/1, not one of its fields.
    EXPECT_EQ(error.rfind("scenes/t.json: /objects/1: cannot start: ", 0), 0u) << error;
    // The object called fine had no fault of its own, yet it has to go too: a load is kept whole
    // or not at all.
    EXPECT_EQ(LiveObjects(), 0u);
}

// Each turn of the first loop opens one object and one list, so 200 turns make 402 levels of JSON
// with the outer pair. kMaxJsonDepth must not fall below that, or the JSON bound would refuse the
// file first with another message.
TEST_F(LoaderTest, DeepNestingIsRefusedNotOverflowed) {
    std::string deep = R"({"objects": [)";
    // Deep in objects but within the bound on JSON nesting (kMaxJsonDepth), which comes first.
    for (int i = 0; i < 200; ++i) deep += R"({"children": [)";
    for (int i = 0; i < 200; ++i) deep += "]}";
    deep += "]}";
    Write("scenes/deep.json", deep);
    // Checked by its start and one phrase, because the place spells out a long nested path. The
    // file is loaded twice and has to be refused both times.
    EXPECT_EQ(LoadError("scenes/deep.json").rfind("scenes/deep.json: /objects/0/children/0/", 0),
              0u);
    EXPECT_NE(LoadError("scenes/deep.json").find("nested deeper than 128"), std::string::npos);
    EXPECT_EQ(LiveObjects(), 0u);
}

TEST_F(LoaderTest, CheckValidatesEachKindOfFileAndKeepsNothing) {
    Write("scenes/templates/car.json", R"({"root": {"name": "Car", "components": {"Lot": {}}}})");
    Write("assets/data/sedan.json", R"({"asset": "CarRecord", "model": "Sedan"})");
    // CarRecord has no field called wheels, so this is valid JSON that still breaks its type.
    Write("assets/data/bad.json", R"({"asset": "CarRecord", "wheels": 4})");
    Write(
        "scenes/yard.json",
        R"({"objects": [{"components": {"Lot": {"other": {"template": "scenes/templates/car.json"}}}}]})");
    EXPECT_NO_THROW(loader->Check("scenes/yard.json"));
    EXPECT_NO_THROW(loader->Check("scenes/templates/car.json"));
    EXPECT_NO_THROW(loader->Check("assets/data/sedan.json"));
    EXPECT_THROW(loader->Check("assets/data/bad.json"), engine::LoadError);
    scene.FlushDestroyed();
    // Stricter than LiveObjects: no root may remain, and that includes the template that yard.json
    // pulled in.
    EXPECT_TRUE(scene.roots().empty());
}

// Templates naming templates, file after file: the nesting limit holds within one file only, so
// the chain has a bound of its own, and a chain that comes back round is a cycle.
TEST_F(LoaderTest, AChainOfTemplatesNamingTemplatesIsBounded) {
    struct Chain {
        int length;         // c0 names c1, ..., the last names nothing (or loops back)
        int loopsTo;        // -1: no loop
        std::string error;  // its start; "" when it loads
    };
    // Counting from c0, c31 is the 32nd template, so naming c32 would make the 33rd. The text ends
    // open because the message goes on with the place in c29.json.
    const std::string tooLong =
        "scenes/templates/c31.json: /root/components/Lot/other/template: template "
        "\"scenes/templates/c32.json\" would make a chain of 33 templates naming templates (from "
        "\"scenes/templates/c0.json\"); at most 32 may (named at scenes/templates/c30.json: "
        "/root/components/Lot/other) (named at scenes/templates/c29.json: ";
    // 32 is the longest chain that loads and 33 the shortest that fails. 800 must fail with the
    // same words, so the bound is met at c31 however many files follow. In the last row c0 names
    // c1 and c1 names c0, which is reported as a cycle.
    for (const Chain& c : {
             Chain{32, -1, ""},
             Chain{33, -1, tooLong},
             Chain{800, -1, tooLong},
             Chain{2, 0,
                   "scenes/templates/c1.json: /root/components/Lot/other/template: template "
                   "\"scenes/templates/c0.json\" contains itself (named at "
                   "scenes/templates/c0.json: /root/components/Lot/other) (named at "
                   "scenes/t.json: /objects/0/components/Lot/other)"},
         }) {
        SCOPED_TRACE(c.length);
        // A loader shares a template it has already loaded under a path, and the rows rewrite the
        // same paths, so keeping the old loader could hand back templates of the previous row.
        loader = std::make_unique<engine::SceneLoader>(scene, root);
        const auto name = [](int i) { return "scenes/templates/c" + std::to_string(i) + ".json"; };
        // Builds an object whose Lot names the given template; the same text serves as a
        // template's root and as an entry in the scene's list.
        const auto naming = [](const std::string& path) {
            return R"({"components": {"Lot": {"other": {"template": ")" + path + R"("}}}})";
        };
        for (int i = 0; i < c.length; ++i) {
            // With length 2 and loopsTo 0, c0 gets next = 1 and c1 gets next = 0; with loopsTo -1
            // the last file gets -1 and names nothing.
            const int next = i + 1 < c.length ? i + 1 : c.loopsTo;
            Write(name(i), next < 0 ? R"({"root": {"components": {"Lot": {}}}})"
                                    : R"({"root": )" + naming(name(next)) + "}");
        }
        Write("scenes/t.json", R"({"objects": [)" + naming(name(0)) + "]}");
        const std::string error = LoadError("scenes/t.json");
        // The message is clipped to the expected length, so only its start is compared. With an
        // empty expectation that proves nothing, hence the separate check below.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            // This is the single object of t.json; the 32 templates are not counted.
            EXPECT_EQ(LiveObjects(), 1u);
        } else {
            EXPECT_EQ(LiveObjects(), 0u);
            EXPECT_NE(error, "") << "loaded";
        }
        // Clears templates as well as objects, since the next row uses the same scene with a new
        // loader.
        const auto roots = scene.roots();
        for (engine::GameObject* r : roots) scene.Destroy(r);
        scene.FlushDestroyed();
    }
}

}  // namespace loader_test
