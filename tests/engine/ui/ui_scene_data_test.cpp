#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/engine_types.h"
#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/data_folder.h"

namespace engine {
namespace {

// A data folder of its own with one scene file, loaded as the game loads the yard.
class UiSceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineTypes();
        std::filesystem::create_directories(root / "scenes");
        assets = std::make_unique<AssetLibrary>(root);
    }

    void Load(const std::string& components) {
        std::ofstream(root / "scenes/ui.json")
            << R"({"objects": [{"id": "panel", "name": "Panel", "components": {)" << components
            << "}}]}";
        SceneLoader loader(scene, root, assets.get());
        loader.LoadScene("scenes/ui.json");
    }

    testing::DataFolder folder{"ui-scene-data"};
    std::filesystem::path root = folder.root();
    Scene scene;
    std::unique_ptr<AssetLibrary> assets;
};

TEST_F(UiSceneDataTest, AMissingSpriteOrABadBindingIsALoadErrorWithItsPlace) {
    struct Case {
        const char* components;
        const char* message;
    };
    const Case cases[] = {
        {R"("UiImage": {"sprite": "assets/missing.png"})", "assets/missing.png"},
        {R"("OffscreenIndicator": {"icon": "assets/textures/missing.png"})",
         "assets/textures/missing.png"},
        {R"("UiSlider": {"onValueChanged": [{"target": "panel", "operation": "Explode"}]})",
         "/onValueChanged/0"},
        {R"("UiLabel": {"referenceDistance": -1})", "/referenceDistance"},
        {R"("UiImage": {"fillAmount": 1.5})", "/fillAmount: expected a number from 0 to 1"},
        {R"("UiImage": {"fillMethod": "Spiral"})", "/fillMethod"},
        {R"("UiLabel": {"anchor": "Middle"})", "/anchor"},
        {R"("UiButton": {"onClick": [{"target": "panel", "operation": "Explode"}]})", "/onClick/0"},
    };
    for (const Case& c : cases) {
        try {
            Load(c.components);
            ADD_FAILURE() << c.components << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.components << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace engine
