#include "engine/ui/ui_drawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/core/load_error.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/primitives.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_screen.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

using testing::Near;

TEST(UiDrawerFontTest, AMissingOrWrongFontFileIsALoadErrorNamingIt) {
    const AssetLibrary assets(GARAGE_SOURCE_DIR);
    UiDrawer drawer;
    EXPECT_NO_THROW(drawer.LoadFont(assets));
    struct Case {
        const char* path;
        const char* message;
    };
    for (const Case& c : {Case{"assets/fonts/missing.ttf", "assets/fonts/missing.ttf"},
                          Case{"scenes/yard.json", "scenes/yard.json: not a TrueType font"}}) {
        try {
            drawer.LoadFont(assets, c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Dear ImGui with its OpenGL back-end on the test window, drawing one frame of the scene's
// interface over a cleared background.
class UiDrawerTest : public testing::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        drawer.LoadFont(AssetLibrary(GARAGE_SOURCE_DIR));
        drawer.PrepareFrame();
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330"));
        // 1/10 of the reference size both ways: scale 0.075 would be tiny; use a matching
        // reference so one reference pixel is one pixel.
        UiScreen::Of(scene).referenceSize = {kWidth, kHeight};
    }
    void TearDown() override {
        renderer.ReleaseGpuResources();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
        GlWindowTest::TearDown();
    }
    void DrawFrame() {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(kWidth, kHeight);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        drawer.Draw(scene, kViewport, renderer);
        ImGui::Render();
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(kBackground.r, kBackground.g, kBackground.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    static constexpr glm::vec3 kBackground{0.0f, 0.0f, 0.3f};
    Scene scene;
    Renderer renderer;
    UiDrawer drawer;
};

TEST_F(UiDrawerTest, ImagesAndLabelsShowWhereTheyAreLaidOut) {
    // A sprite image on the left, half filled from the left; a label on the right.
    GameObject& imageObject = scene.CreateObject("image");
    UiImage& image = imageObject.AddComponent<UiImage>();
    image.anchor = UiAnchor::Left;
    image.size = {40, 40};
    image.sprite = std::make_shared<Texture>(4, 4, Rgba8(0, 255, 0, 255));
    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    image.fillAmount = 0.5f;
    GameObject& labelObject = scene.CreateObject("label");
    UiLabel& label = labelObject.AddComponent<UiLabel>();
    label.anchor = UiAnchor::Right;
    label.size = {40, 40};
    label.text = "$$$";
    label.fontSize = 30.0f;
    label.color = {1.0f, 1.0f, 0.0f, 1.0f};

    DrawFrame();
    EXPECT_EQ(drawer.elementsDrawn(), 2);
    // The image spans x 0..40, rows 12..52; its filled half is x 0..20.
    EXPECT_TRUE(Near(Pixel(10, 32), {0, 255, 0}));
    EXPECT_TRUE(Near(Pixel(30, 32), Bytes(kBackground))) << "beyond the fill";
    // Some of the label's box is text.
    int lit = 0;
    for (int y = 12; y < 52; ++y)
        for (int x = kWidth - 40; x < kWidth; ++x)
            if (Pixel(x, y).r > 128 && Pixel(x, y).g > 128) ++lit;
    EXPECT_GT(lit, 10);

    labelObject.SetActive(false);
    DrawFrame();
    EXPECT_EQ(drawer.elementsDrawn(), 1);
}

TEST_F(UiDrawerTest, AnImageShowsItsCamerasPictureTheRightWayUp) {
    GameObject& screenObject = scene.CreateObject("screen camera");
    screenObject.AddComponent<Camera>().cullingMask = ~(1u << 5);
    GameObject& previewObject = scene.CreateObject("preview camera");
    previewObject.transform().LookAlong({0, 0, 1});
    Camera& preview = previewObject.AddComponent<Camera>();
    preview.textureSize = {32, 32};
    preview.cullingMask = 1u << 5;
    preview.backgroundColor = {0, 1, 0, 1};
    GameObject& model = scene.CreateObject("model");
    model.SetLayer(5);
    model.transform().SetPosition({0, 0.9f, 3});
    model.AddComponent<MeshFilter>().SetSharedMesh(primitives::MakeBox(glm::vec3(1.0f)));
    model.AddComponent<MeshRenderer>().color = {1, 0, 0, 1};

    GameObject& imageObject = scene.CreateObject("image");
    UiImage& image = imageObject.AddComponent<UiImage>();
    image.anchor = UiAnchor::Left;
    image.size = {40, 40};
    image.camera = &preview;
    ASSERT_TRUE(renderer.Render(scene, kViewport)) << renderer.error();
    DrawFrame();
    // The image spans rows 12..52: the model sits above the preview's middle, so at the top.
    EXPECT_GT(Pixel(20, 18).r, 60) << "the model, at the top";
    EXPECT_LT(Pixel(20, 18).g, 60);
    EXPECT_TRUE(Near(Pixel(20, 48), {0, 255, 0})) << "the preview's background below it";
    EXPECT_TRUE(Near(Pixel(70, 32), Bytes(kBackground))) << "nothing beside the image";
}

// The icon sits inside the arrow's round head, at the edge and in the on-screen pin alike.
TEST_F(UiDrawerTest, AnIndicatorsIconIsDrawnInsideItsArrowAndItsMarker) {
    GameObject& eye = scene.CreateObject("camera");
    eye.transform().LookAlong({0, 0, 1});
    eye.AddComponent<Camera>();
    GameObject& door = scene.CreateObject("door");
    OffscreenIndicator& indicator = door.AddComponent<OffscreenIndicator>();
    indicator.arrowColor = {1, 0, 0, 1};
    indicator.icon = std::make_shared<Texture>(4, 4, Rgba8(0, 255, 0, 255));
    indicator.arrowSize = 24;  // a head 12 pixels round
    indicator.iconSize = 16;
    indicator.edgeMargin = 16;

    const Transform& view = eye.transform();
    door.transform().SetPosition(view.right() * 1000.0f + view.forward() * 10.0f);
    // Far right: the head 16 pixels in from the right edge, at (80, 32).
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(80, 32), {0, 255, 0})) << "the icon in the head";
    EXPECT_TRUE(Near(Pixel(80, 42), {255, 0, 0})) << "the head around it";
    EXPECT_TRUE(Near(Pixel(70, 32), {255, 0, 0})) << "the head around it";
    EXPECT_TRUE(Near(Pixel(50, 32), Bytes(kBackground))) << "nothing beside it";

    door.transform().SetPosition({0, 0, 10});  // ahead: a pin over (48, 32), its head above
    DrawFrame();
    EXPECT_TRUE(Near(Pixel(48, 9), {0, 255, 0})) << "the icon in the pin's head";
    EXPECT_TRUE(Near(Pixel(48, 27), {255, 0, 0})) << "the pin's point";
    EXPECT_TRUE(Near(Pixel(48, 40), Bytes(kBackground))) << "the target itself stays clear";
}

// A world label that would cover part of a screen panel is drawn just off it; one a short push
// cannot clear is left out.
TEST_F(UiDrawerTest, AWorldLabelGivesWayToTheScreensPanel) {
    GameObject& eye = scene.CreateObject("camera");
    eye.transform().LookAlong({0, 0, 1});
    eye.AddComponent<Camera>();
    GameObject& panelObject = scene.CreateObject("panel");
    UiImage& panel = panelObject.AddComponent<UiImage>();
    panel.offset = {0, 5};
    panel.size = {30, 30};  // x 33..63, y 22..52
    panel.color = {0, 1, 0, 1};
    GameObject& tag = scene.CreateObject("tag");
    tag.transform().SetPosition({0, 0, 10});
    UiLabel& label = tag.AddComponent<UiLabel>();
    label.space = UiSpace::World;
    label.referenceDistance = 10.0f;
    label.size = {20, 10};  // x 38..58, y 27..37 over the panel: up 15 clears it
    label.backgroundColor = {1, 0, 0, 1};

    DrawFrame();
    EXPECT_EQ(drawer.elementsDrawn(), 2);
    EXPECT_TRUE(Near(Pixel(48, 17), {255, 0, 0})) << "the label pushed above the panel";
    EXPECT_TRUE(Near(Pixel(48, 30), {0, 255, 0})) << "the panel where the label was";

    panel.size = {90, 60};  // nearly the screen: no push of 20 pixels clears it
    DrawFrame();
    EXPECT_EQ(drawer.elementsDrawn(), 1);
    EXPECT_TRUE(Near(Pixel(48, 30), {0, 255, 0}));
}

// Tags of one parent give way together: at the screen's right edge the row moves in as one,
// keeping its gaps, where each tag moved on its own would land the last over the one beside it.
TEST_F(UiDrawerTest, WorldLabelsOfOneParentGiveWayAsARow) {
    GameObject& eye = scene.CreateObject("camera");
    eye.transform().LookAlong({0, 0, 1});
    eye.AddComponent<Camera>();
    GameObject& owner = scene.CreateObject("owner");
    owner.transform().SetPosition({0, 0, 10});
    const auto tag = [&](const char* name, float x, glm::vec4 color) {
        GameObject& object = scene.CreateObject(name, &owner);
        UiLabel& label = object.AddComponent<UiLabel>();
        label.space = UiSpace::World;
        label.referenceDistance = 10.0f;
        label.offset = {x, 0};
        label.size = {20, 10};
        label.backgroundColor = color;
    };
    tag("left", 22, {1, 0, 0, 1});   // x 60..80
    tag("right", 46, {0, 1, 0, 1});  // x 84..104: 8 past the 96-pixel edge
    DrawFrame();
    EXPECT_EQ(drawer.elementsDrawn(), 2);
    EXPECT_TRUE(Near(Pixel(90, 32), {0, 255, 0})) << "the right tag inside the edge";
    EXPECT_TRUE(Near(Pixel(74, 32), Bytes(kBackground))) << "the gap kept, no overlap";
    EXPECT_TRUE(Near(Pixel(55, 32), {255, 0, 0})) << "the left tag moved with it";
}

// A label's icon sits at its left end with the text beside it; alone it is centred; without
// one the text has the whole box again.
TEST_F(UiDrawerTest, ALabelsIconSitsBesideItsText) {
    GameObject& object = scene.CreateObject("label");
    UiLabel& label = object.AddComponent<UiLabel>();
    label.size = {80, 40};  // x 8..88, y 12..52
    label.text = "$$";
    label.fontSize = 30.0f;
    label.color = {1, 1, 0, 1};
    label.icon = std::make_shared<Texture>(4, 4, Rgba8(255, 0, 0, 255));
    const auto textPixels = [&](int fromX, int toX) {
        int lit = 0;
        for (int y = 12; y < 52; ++y)
            for (int x = fromX; x < toX; ++x)
                if (Pixel(x, y).r > 128 && Pixel(x, y).g > 128) ++lit;
        return lit;
    };
    const auto expectIconAt = [&](std::vector<float> rect) {
        const std::vector<float> got = label.iconRect();
        ASSERT_EQ(got.size(), rect.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], rect[i], 0.01f) << i;
    };

    DrawFrame();
    // A margin of 12% of the height: the icon x 12.8..43.2, y 16.8..47.2.
    expectIconAt({12.8f, 16.8f, 30.4f, 30.4f});
    EXPECT_TRUE(Near(Pixel(28, 32), {255, 0, 0}));
    EXPECT_EQ(textPixels(8, 43), 0) << "no text over the icon";
    EXPECT_GT(textPixels(44, 88), 10);

    label.text.clear();
    DrawFrame();
    expectIconAt({32.8f, 16.8f, 30.4f, 30.4f});
    EXPECT_TRUE(Near(Pixel(48, 32), {255, 0, 0}));

    label.text = "$$";
    label.icon.reset();
    DrawFrame();
    EXPECT_TRUE(label.iconRect().empty());
    EXPECT_GT(textPixels(8, 43), 0) << "the text centred over the whole box";
    EXPECT_FALSE(Near(Pixel(28, 32), {255, 0, 0}));
}

}  // namespace
}  // namespace engine
