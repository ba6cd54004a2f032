// Paint drawn over a surface: a paintable texture beside a MeshRenderer shows its premultiplied
// texels over the surface colour, only the sub-meshes it names take it, what the painter writes
// goes up in part, and an object without paint draws as it always did.
#include <memory>
#include <vector>

#include "engine/mesh/mesh_filter.h"
#include "engine/paint/paintable_texture.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

using testing::Near;

// A quad facing the camera, 4 wide and 2 high, uv 0..1 over it: u = 0 at world x = -2 (the right
// of the picture). Its left and right halves (in x) are sub-meshes 0 and 1.
std::shared_ptr<Mesh> Quad() {
    auto mesh = std::make_shared<Mesh>();
    const std::vector<glm::vec3> v = {{-2, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-2, 1, 0},
                                      {0, -1, 0},  {2, -1, 0}, {2, 1, 0}, {0, 1, 0}};
    std::vector<glm::vec2> uv;
    for (const glm::vec3& p : v) uv.push_back({(p.x + 2.0f) / 4.0f, (p.y + 1.0f) / 2.0f});
    const std::vector<std::uint32_t> idx = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(idx);
    mesh->SetSubMeshCount(2);
    mesh->SetSubMesh(0, {0, 6, 0, {}, 0, 0});
    mesh->SetSubMesh(1, {6, 6, 0, {}, 0, 0});
    mesh->RecalculateNormals();
    return mesh;
}

class PaintOverlayTest : public testing::GlWindowTest {
protected:
    static constexpr glm::vec3 kQuadAt{0, 0, 4};
    static constexpr float kAmbient = 0.1f, kLight = 0.5f;

    void SetUp() override {
        GlWindowTest::SetUp();
        renderer.settings.ambientSky = renderer.settings.ambientGround = glm::vec3(kAmbient);
        renderer.settings.fogDensity = 0.0f;
        GameObject& eye = scene.CreateObject("camera");
        eye.transform().LookAlong({0, 0, 1});
        camera = &eye.AddComponent<Camera>();
        GameObject& sun = scene.CreateObject("light");
        sun.transform().LookAlong({0, 0, 1});
        sun.AddComponent<DirectionalLight>().color = glm::vec3(kLight);
        GameObject& object = scene.CreateObject("quad");
        object.transform().SetPosition(kQuadAt);
        object.AddComponent<MeshFilter>().SetSharedMesh(Quad());
        surface = &object.AddComponent<MeshRenderer>();
        surface->color = {1, 1, 1, 1};
        paint = &object.AddComponent<PaintableTexture>();
        paint->size = 16;
    }

    glm::ivec3 PixelAtU(float u) {
        return Pixel(glm::vec2(camera->WorldToScreenPoint(
            kQuadAt + glm::vec3(-2.0f + 4.0f * u, 0.0f, 0.0f), kViewport)));
    }
    /// Writes `texel` over every surface texel whose column is below `columns`.
    void PaintColumns(int columns, Rgba8 texel) {
        for (int i = 0; i < paint->surface()->count(); ++i)
            if (paint->surface()->texel(i) % 16 < columns) paint->Write(i, texel, 0);
    }
    bool Draw() { return renderer.Render(scene, kViewport); }
    static glm::ivec3 Lit(const glm::vec3& colour) {
        return Shown(colour, SrgbToLinear(kAmbient) + SrgbToLinear(kLight));
    }

    Scene scene;
    Renderer renderer;
    Camera* camera = nullptr;
    MeshRenderer* surface = nullptr;
    PaintableTexture* paint = nullptr;
};

TEST_F(PaintOverlayTest, PaintShowsOverTheSurfaceColourAndGoesUpWhereItChanged) {
    ASSERT_TRUE(paint->Ready()) << paint->error();
    // Not painted yet: a blank 1 x 1 overlay, the colour as it was.
    ASSERT_TRUE(Draw()) << renderer.error();
    EXPECT_TRUE(Near(PixelAtU(0.1f), Lit({1, 1, 1})));
    EXPECT_EQ(renderer.stats().texelsUploaded, 1u);
    ASSERT_NE(paint->texture(), nullptr);  // made now, as the first write would make it
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(PixelAtU(0.1f), Lit({1, 1, 1})));  // clear paint: the colour as it was
    const auto firstUpload = renderer.stats().texelsUploaded;
    EXPECT_EQ(firstUpload, 1u + 16u * 16u);

    PaintColumns(4, Rgba8(255, 0, 0, 255));  // u below 0.25: full red
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(PixelAtU(0.1f), Lit({1, 0, 0})));
    EXPECT_TRUE(Near(PixelAtU(0.4f), Lit({1, 1, 1})));
    EXPECT_EQ(renderer.stats().texelsUploaded - firstUpload, 4u * 16u);

    // Half-covering blue (premultiplied): half the white shows through.
    paint->Clear();
    PaintColumns(16, Rgba8(0, 0, 128, 128));
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(PixelAtU(0.4f), Lit({0.5f, 0.5f, 1.0f})));
}

TEST_F(PaintOverlayTest, OnlyTheNamedSubMeshesShowThePaint) {
    paint->subMeshes = {1};  // the right half in u: u from 0.5
    ASSERT_TRUE(paint->Ready());
    // Every texel of the paint's surface (sub-mesh 1's) turns green.
    PaintColumns(16, Rgba8(0, 255, 0, 255));
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(PixelAtU(0.75f), Lit({0, 1, 0})));
    EXPECT_TRUE(Near(PixelAtU(0.25f), Lit({1, 1, 1})));
    // Without the paint component the surface is as before.
    scene.Destroy(paint);
    scene.Tick(1.0f / 60.0f);
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(PixelAtU(0.75f), Lit({1, 1, 1})));
}

}  // namespace
}  // namespace engine
