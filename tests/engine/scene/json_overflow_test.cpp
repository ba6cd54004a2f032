// A number too large for a double is bad JSON like any other: nlohmann/json reports it as an
// out_of_range error rather than a parse_error, which once escaped the loader and ended the
// game (`--check` on such a file aborted). Found by fuzz/scene_loader_fuzz.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/engine_types.h"
#include "engine/core/load_error.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/data_folder.h"

namespace {

// Owns a scene and a temporary data folder directly, as nothing here needs frames to be stepped.
class JsonOverflowTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(root / "scenes"); }

    void Write(const std::string& path, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before a loader opens the file.
        std::ofstream(root / path) << text;
    }

    // Must stay above root, which is initialised from it.
    engine::testing::DataFolder folder{"overflow"};
    std::filesystem::path root = folder.root();
    engine::Scene scene;
};

// The largest double is about 1.8e308, so even 2e308 overflows. The first text is a bare number
// and no scene at all, yet it gives the same kind of error, since parsing comes before any check
// of the file's shape.
TEST_F(JsonOverflowTest, EveryWayOfReadingADataFileRefusesItAsBadJson) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"1e309", "scenes/a.json: not valid JSON: number overflow parsing '1e309'"},
             Case{R"({"objects": [{"layer": -1e400}]})",
                  "scenes/a.json: not valid JSON: number overflow parsing '-1e400'"},
             Case{R"({"root": {"transform": {"scale": 2e308}}})",
                  "scenes/a.json: not valid JSON: number overflow parsing '2e308'"},
         }) {
        SCOPED_TRACE(c.text);
        Write("scenes/a.json", c.text);
        // A new loader for each text, because all texts are written to the same path.
        engine::SceneLoader loader(scene, root);
        // The plus sign turns each lambda into a function pointer, which gives the list a single
        // element type.
        for (const auto& load : {+[](engine::SceneLoader& l) { l.LoadScene("scenes/a.json"); },
                                 +[](engine::SceneLoader& l) { l.LoadTemplate("scenes/a.json"); },
                                 +[](engine::SceneLoader& l) { l.Check("scenes/a.json"); }}) {
            try {
                load(loader);
                ADD_FAILURE() << "loaded";
            } catch (const engine::LoadError& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
    }
}

TEST_F(JsonOverflowTest, InATemplateASceneNamesItIsThatTemplatesFault) {
    // The scene below names FollowCamera, so the engine's component types must be registered
    // before it is loaded.
    engine::RegisterEngineTypes();
    Write("scenes/t.json", R"({"root": {"transform": {"position": [0, 1e999, 0]}}})");
    Write(
        "scenes/a.json",
        R"({"objects": [{"components": {"FollowCamera": {"target": {"template": "scenes/t.json"}}}}]})");
    engine::SceneLoader loader(scene, root);
    try {
        loader.LoadScene("scenes/a.json");
        ADD_FAILURE() << "loaded";
    } catch (const engine::LoadError& e) {
        // The error belongs to the file holding the number; the scene that named it appears only
        // at the end of the message.
        EXPECT_EQ(e.file(), "scenes/t.json");
        EXPECT_EQ(e.message(),
                  "not valid JSON: number overflow parsing '1e999' (named at scenes/a.json: "
                  "/objects/0/components/FollowCamera/target)");
    }
    // What the failed load queued for destruction is still among the roots until this call, and
    // would be reported below.
    scene.FlushDestroyed();
    for (engine::GameObject* r : scene.roots()) ADD_FAILURE() << "left behind: " << r->name();
}

}  // namespace
