// The scene contract a class declares: read-only state that data may not set but dumps show
// and template copies keep, and required references that every scene or template file must
// point at something.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/load_error.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/data_folder.h"
#include "tests/support/scene_fixture.h"

namespace contract_test {

// Two sorts of contract are declared here: opened and lastCar are ReadOnly, barrier and lanes are
// Required, and toll has no mark, so data may leave it out.
class Gate : public engine::Component {
public:
    int toll = 5;
    int opened = 0;  // the game counts it
    engine::Ref<engine::GameObject> lastCar;
    engine::Ref<engine::GameObject> barrier;
    std::vector<engine::Ref<engine::GameObject>> lanes;

    // The strings are the keys used in scene files, error messages and dumps, and the order of the
    // calls is the order in which the type description lists the fields.
    static void Reflect(auto& r) {
        r.Field("toll", &Gate::toll);
        r.Field("opened", &Gate::opened).ReadOnly();
        r.Field("lastCar", &Gate::lastCar).ReadOnly();
        r.Field("barrier", &Gate::barrier).Required();
        r.Field("lanes", &Gate::lanes).Required();
    }
};

class ContractTest : public engine::testing::SceneFixture {
protected:
    // Scene files name the component by a string, so the type has to be known to the reflection
    // registry before a test loads its first file.
    void SetUp() override { engine::TypeOf<Gate>(); }

    // The error loading `path` gives, or "" when it loads.
    std::string LoadError(const std::string& path) {
        try {
            loader.LoadScene(path);
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "";
    }

    // Must stay above loader, which is built from folder.root(): members are initialised in the
    // order they are declared.
    engine::testing::DataFolder folder{"contract"};
    engine::SceneLoader loader{scene, folder.root()};
};

TEST_F(ContractTest, DataThatBreaksTheContractIsRefusedNamingFileObjectFieldAndPlace) {
    struct Case {
        const char* name;
        const char* gate;  // the Gate's fields in the scene
        // Compared whole, so wording, file and place all count; an empty string means the row has
        // to load.
        const char* error;
    };
    const Case cases[] = {
        {"all set", R"({"toll": 3, "barrier": "b", "lanes": ["b"]})", ""},
        {"read-only number", R"({"opened": 2, "barrier": "b", "lanes": ["b"]})",
         "scenes/t.json: /objects/0/components/Gate/opened: field \"opened\" of Gate is "
         "read-only: the game sets it while playing"},
        {"read-only reference", R"({"lastCar": "b", "barrier": "b", "lanes": ["b"]})",
         "scenes/t.json: /objects/0/components/Gate/lastCar: field \"lastCar\" of Gate is "
         "read-only: the game sets it while playing"},
        {"required missing", R"({"lanes": ["b"]})",
         "scenes/t.json: /objects/0/components/Gate: object \"Toll Gate\": Gate.barrier is "
         "required but missing"},
        {"required null", R"({"barrier": null, "lanes": ["b"]})",
         "scenes/t.json: /objects/0/components/Gate/barrier: object \"Toll Gate\": Gate.barrier "
         "is required but null"},
        {"required list empty", R"({"barrier": "b", "lanes": []})",
         "scenes/t.json: /objects/0/components/Gate/lanes: object \"Toll Gate\": Gate.lanes is "
         "required but empty"},
        {"required list holds null", R"({"barrier": "b", "lanes": ["b", null]})",
         "scenes/t.json: /objects/0/components/Gate/lanes: object \"Toll Gate\": Gate.lanes is "
         "required but null"},
        {"required in a template", R"({"barrier": {"template": "scenes/templates/gate.json"},
                                       "lanes": ["b"]})",
         "scenes/templates/gate.json: /root/children/0/components/Gate: object \"Inner\": "
         "Gate.barrier is required but missing (named at scenes/t.json: "
         "/objects/0/components/Gate/barrier)"},
    };
    // Inner's Gate lacks both required references, yet the message expected in the last row names
    // barrier, the one declared first.
    folder.Write("scenes/templates/gate.json",
                 R"({"root": {"children": [{"name": "Inner", "components": {"Gate": {}}}]}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's fields are spliced in as the value of Gate. The object with id "b" comes after
        // the gate that names it, so a good row also needs references to later objects to resolve.
        folder.Write("scenes/t.json", std::string(R"({"objects": [
            {"name": "Toll Gate", "components": {"Gate": )") +
                                          c.gate + R"(}}, {"id": "b", "name": "Barrier"}]})");
        EXPECT_EQ(LoadError("scenes/t.json"), c.error);
        // Check has to give the same verdict as LoadScene: if it returns normally the row must
        // expect no error, and if it throws the text must match to the letter.
        try {
            loader.Check("scenes/t.json");
            EXPECT_EQ("", c.error);
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.what(), std::string(c.error));
        }
        // The scene is shared by all rows, so whatever a load left is destroyed and flushed before
        // the next row starts.
        for (engine::GameObject* root : scene.roots()) scene.Destroy(root);
        scene.FlushDestroyed();
    }
}

TEST_F(ContractTest, ReadOnlyStateIsDumpedListedAndKeptByTemplateCopies) {
    // Code adds a Gate without its required references: only data is held to the contract.
    engine::GameObject& prefab = scene.CreateTemplate("Gate");
    // Passing the prefab as second argument makes Car its child, so lastCar points inside the tree
    // that gets copied.
    engine::GameObject& car = scene.CreateObject("Car", &prefab);
    Gate& gate = prefab.AddComponent<Gate>();
    gate.opened = 4;
    gate.lastCar = &car;

    engine::GameObject& copy = scene.Instantiate(prefab);
    const Gate* copied = copy.GetComponent<Gate>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->opened, 4);
    ASSERT_EQ(copy.transform().childCount(), 1u);
    // The reference is carried over to the copy's own Car and no longer points at the template's.
    EXPECT_EQ(copied->lastCar.get(), &copy.transform().GetChild(0)->gameObject());

    const engine::Json fields = engine::DumpScene(scene)["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(fields["opened"], 4);
    EXPECT_EQ(fields["lastCar"], "Gate/Car");

    // Stays null when no type is called Gate, and the comparison below then fails.
    engine::Json listed;
    for (const engine::Json& type : engine::TypeRegistry::Instance().Describe())
        if (type["name"] == "Gate") listed = type["fields"];
    // ReadOnly wraps the field's kind, whereas Required is a separate key beside the kind and is
    // absent when not set.
    EXPECT_EQ(listed, engine::Json::parse(R"([
        {"name": "toll", "kind": "int"},
        {"name": "opened", "kind": {"readOnly": "int"}},
        {"name": "lastCar", "kind": {"readOnly": {"ref": "GameObject"}}},
        {"name": "barrier", "kind": {"ref": "GameObject"}, "required": true},
        {"name": "lanes", "kind": {"list": {"ref": "GameObject"}}, "required": true}])"));
}

}  // namespace contract_test
