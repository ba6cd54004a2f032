/*
 * Checks how UI components written as JSON are loaded into a scene, both when the data is bad and
 * when a label carries a second placement for portrait screens. Each test passes a fragment of
 * JSON to the fixture, which wraps it in a one-object scene, writes that to disk and runs the real
 * loader on it. Bad data must throw a LoadError naming the file or the JSON path at fault; good
 * data is read back from the component the scene then holds.
 */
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
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_screen.h"
#include "tests/support/data_folder.h"

namespace engine {
namespace {

// A data folder of its own with one scene file, loaded as the game loads the yard.
class UiSceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineTypes();
        // An ofstream creates no folders: without this the write in Load would fail silently and
        // leave no scene to read.
        std::filesystem::create_directories(root / "scenes");
        assets = std::make_unique<AssetLibrary>(root);
    }

    void Load(const std::string& components) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(root / "scenes/ui.json")
            << R"({"objects": [{"id": "panel", "name": "Panel", "components": {)" << components
            << "}}]}";
        SceneLoader loader(scene, root, assets.get());
        loader.LoadScene("scenes/ui.json");
    }

    testing::DataFolder folder{"ui-scene-data"};
    // Initialised from folder, so it must stay declared after it.
    std::filesystem::path root = folder.root();
    Scene scene;
    std::unique_ptr<AssetLibrary> assets;
};

TEST_F(UiSceneDataTest, AMissingSpriteOrABadBindingIsALoadErrorWithItsPlace) {
    struct Case {
        const char* components;
        // Text the error must contain; the rest of its wording is free.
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
        {R"("UiLabel": {"portrait": {"anchor": "Middle"}})", "/portrait/anchor"},
        {R"("UiLabel": {"portrait": {"width": 3}})", "/portrait/width"},
        {R"("UiLabel": {"portrait": [0, 0]})", "/portrait"},
        {R"("UiLabel": {"portrait": {"size": "big"}})", "/portrait/size"},
        {R"("UiButton": {"onClick": [{"target": "panel", "operation": "Explode"}]})", "/onClick/0"},
    };
    for (const Case& c : cases) {
        try {
            Load(c.components);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << c.components << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.components << ": " << e.what();
        }
    }
}

// What a level designer writes for an upright phone is what a portrait screen shows; null or
// nothing keeps the one placement for both.
TEST_F(UiSceneDataTest, APortraitPlacementIsReadFromData) {
    Load(R"("UiLabel": {"anchor": "TopRight", "size": [100, 50],
                        "portrait": {"anchor": "Bottom", "offset": [0, -20], "size": [300, 80]}})");
    GameObject* panel = scene.Find("Panel");
    ASSERT_NE(panel, nullptr);
    const UiLabel* label = panel->GetComponent<UiLabel>();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->portrait);
    EXPECT_EQ(label->portrait->anchor, UiAnchor::Bottom);
    EXPECT_EQ(label->portrait->offset, glm::vec2(0, -20));
    EXPECT_EQ(label->portrait->size, glm::vec2(300, 80));
    // No reload or frame step follows a size change: screenRect picks the placement from the
    // screen's size when called.
    UiScreen::Of(scene).size = {720, 1280};
    // Centred across, x = (720 - 300) / 2 = 210; up from the bottom, y = 1280 - 80 - 20 = 1180.
    EXPECT_EQ(label->screenRect(), (std::vector<float>{210, 1180, 300, 80}));
    UiScreen::Of(scene).size = {1280, 720};
    EXPECT_EQ(label->screenRect(), (std::vector<float>{1180, 0, 100, 50}));

    Load(R"("UiLabel": {"portrait": null})");
    // Both loads name their object Panel, so the last root is taken instead of searching by name.
    const UiLabel* plain = scene.roots().back()->GetComponent<UiLabel>();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->portrait);
}

}  // namespace
}  // namespace engine
