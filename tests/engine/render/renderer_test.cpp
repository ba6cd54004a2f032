#include "engine/render/renderer.h"

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/primitives.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shadow_map.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

using testing::Near;

class RendererTest : public testing::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        renderer.settings.clearColor = kSky;
        renderer.settings.ambientSky = renderer.settings.ambientGround = glm::vec3(kAmbient);
        renderer.settings.fogDensity = 0.0f;
    }

    // A camera at the origin looking along +z, and a light shining the same way, so faces
    // turned to the camera get the full light.
    Camera& AddCamera() {
        GameObject& object = scene.CreateObject("camera");
        object.transform().LookAlong({0, 0, 1});
        return object.AddComponent<Camera>();
    }
    // Straight down on the floor from 10 units up, -z at the top of the picture.
    Camera& AddCameraAbove() {
        Camera& camera = AddCamera();
        camera.transform().SetPosition({0, 10, 0});
        camera.transform().LookAlong({0, -1, 0}, {0, 0, -1});
        return camera;
    }
    DirectionalLight& AddLight(const glm::vec3& direction = {0, 0, 1}) {
        GameObject& object = scene.CreateObject("light");
        object.transform().LookAlong(direction);
        DirectionalLight& light = object.AddComponent<DirectionalLight>();
        light.color = glm::vec3(kLight);
        return light;
    }
    MeshRenderer& AddMesh(const std::shared_ptr<Mesh>& mesh, const glm::vec3& position,
                          const glm::vec4& color) {
        GameObject& object = scene.CreateObject("mesh");
        object.transform().SetPosition(position);
        object.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        MeshRenderer& r = object.AddComponent<MeshRenderer>();
        r.color = color;
        return r;
    }
    bool Draw() { return renderer.Render(scene, kViewport); }

    static constexpr glm::vec3 kSky{0.2f, 0.4f, 0.9f};
    static constexpr float kAmbient = 0.1f;
    static constexpr float kLight = 0.5f;
    // The light colours as the shader adds them (linear); kAmbient and kLight are typed sRGB.
    static float Ambient() { return SrgbToLinear(kAmbient); }
    static float Sun() { return SrgbToLinear(kLight); }
    static float FullLight() { return Ambient() + Sun(); }
    Scene scene;
    Renderer renderer;
};

TEST_F(RendererTest, ABoxInFrontOfTheCameraCoversTheCentreInItsLitColourAndLeavesTheSky) {
    AddCamera();
    AddLight();
    const glm::vec4 red{0.8f, 0.2f, 0.2f, 1.0f};
    AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {0, 0, 5}, red);

    ASSERT_TRUE(Draw()) << renderer.error();
    // Facing the light head-on: colour x (ambient + light), and no shadow of its own.
    EXPECT_TRUE(Near(Centre(), Shown(glm::vec3(red), FullLight())));
    for (const auto& corner : {glm::ivec2(0, 0), glm::ivec2(kWidth - 1, 0),
                               glm::ivec2(0, kHeight - 1), glm::ivec2(kWidth - 1, kHeight - 1)})
        EXPECT_TRUE(Near(Pixel(corner.x, corner.y), Bytes(kSky))) << corner.x << "," << corner.y;
    EXPECT_EQ(renderer.stats().objectsDrawn, 1);
}

TEST_F(RendererTest, ObjectsLandWhereTheCameraSaysTheyDo) {
    Camera& camera = AddCamera();
    camera.transform().SetPosition({1, 2, -3});
    camera.transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)));
    AddLight(camera.transform().forward());
    const glm::vec3 marker = camera.transform().position() + camera.transform().forward() * 8.0f +
                             camera.transform().right() * 2.0f;
    AddMesh(primitives::MakeBox(glm::vec3(0.4f)), marker, {1, 1, 0, 1});

    ASSERT_TRUE(Draw());
    const glm::vec3 screen = camera.WorldToScreenPoint(marker, kViewport);
    EXPECT_NEAR(screen.z, 8.0f, 1e-3f);
    EXPECT_FALSE(Near(Pixel(glm::vec2(screen)), Bytes(kSky), 20));
    // right() is on the right of the picture.
    EXPECT_GT(screen.x, kWidth / 2.0f);
    // The ray back through that pixel passes the marker.
    const Ray ray = camera.ScreenPointToRay(glm::vec2(screen), kViewport);
    const float along = glm::dot(marker - ray.origin, ray.direction);
    EXPECT_LT(glm::distance(ray.GetPoint(along), marker), 1e-3f);
}

TEST_F(RendererTest, AChangedMeshIsUploadedAgainAndAHiddenOneLeavesTheGpu) {
    AddCamera();
    AddLight();
    std::shared_ptr<Mesh> mesh = primitives::MakeBox(glm::vec3(1.0f));
    MeshRenderer& r = AddMesh(mesh, {0, 0, 5}, {0, 1, 0, 1});

    ASSERT_TRUE(Draw());
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.stats().meshUploads, 1u);  // unchanged: drawn from the first upload
    EXPECT_FALSE(Near(Centre(), Bytes(kSky), 20));

    // Move every vertex 3 units aside: the centre must show the sky now.
    std::vector<glm::vec3> moved = mesh->vertices();
    for (glm::vec3& v : moved) v.x += 3.0f;
    mesh->SetVertices(moved);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.stats().meshUploads, 2u);
    EXPECT_TRUE(Near(Centre(), Bytes(kSky)));

    r.SetEnabled(false);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.stats().objectsDrawn, 0);
    EXPECT_EQ(renderer.stats().meshesOnGpu, 0u);
}

TEST_F(RendererTest, SubMeshesTakeTheirOwnColours) {
    AddCamera();
    AddLight();
    // Two quads side by side facing the camera, one sub-mesh each.
    auto mesh = std::make_shared<Mesh>();
    const std::vector<glm::vec3> v = {{-2, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-2, 1, 0},
                                      {0, -1, 0},  {2, -1, 0}, {2, 1, 0}, {0, 1, 0}};
    const std::vector<std::uint32_t> idx = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh->SetVertices(v);
    mesh->SetTriangles(idx);
    mesh->SetSubMeshCount(2);
    mesh->SetSubMesh(0, {0, 6, 0, {}, 0, 0});
    mesh->SetSubMesh(1, {6, 6, 0, {}, 0, 0});
    MeshRenderer& r = AddMesh(mesh, {0, 0, 4}, {1, 0, 0, 1});
    r.subMeshColors = {{0, 0, 1, 1}};  // sub-mesh 1 falls back to the base colour

    ASSERT_TRUE(Draw());
    // World -x (sub-mesh 0) is on the right of a camera looking along +z.
    const glm::ivec3 right = Pixel(kWidth * 3 / 4, kHeight / 2);
    const glm::ivec3 left = Pixel(kWidth / 4, kHeight / 2);
    EXPECT_TRUE(Near(right, Shown(glm::vec3(0, 0, 1), FullLight())));
    EXPECT_TRUE(Near(left, Shown(glm::vec3(1, 0, 0), FullLight())));
}

// A quad facing the camera, 4 wide, with u running from 0 at world x = -2 (the right of the
// picture) to 1 at x = 2, and the same v all over.
std::shared_ptr<Mesh> TexturedQuad() {
    auto mesh = std::make_shared<Mesh>();
    const std::vector<glm::vec3> v = {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}};
    const std::vector<glm::vec2> uv = {{0, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0.5f}};
    const std::vector<std::uint32_t> idx = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(idx);
    return mesh;
}

class TexturedRendererTest : public RendererTest {
protected:
    static constexpr glm::vec3 kQuadAt{0, 0, 4};
    /// The pixel showing u on TexturedQuad.
    glm::ivec3 PixelAtU(float u) {
        return Pixel(glm::vec2(camera->WorldToScreenPoint(
            kQuadAt + glm::vec3(-2.0f + 4.0f * u, 0.0f, 0.0f), kViewport)));
    }
    Camera* camera = nullptr;
};

TEST_F(TexturedRendererTest, ATexturedMaterialShowsItsTexelsTimesItsColour) {
    camera = &AddCamera();
    AddLight();
    const Rgba8 red{200, 40, 40, 255}, green{40, 200, 40, 255};
    auto texture = std::make_shared<Texture>(8, 1);
    texture->SetPixels({0, 0, 8, 1},
                       std::vector<Rgba8>{red, red, red, red, green, green, green, green});
    auto material = std::make_shared<Material>();
    material->color = {1.0f, 1.0f, 0.5f, 1.0f};
    material->baseColorTexture = texture;
    MeshRenderer& r = AddMesh(TexturedQuad(), kQuadAt, {0, 0, 1, 1});
    r.materials = {material};

    ASSERT_TRUE(Draw()) << renderer.error();
    const auto shown = [&](Rgba8 texel) {
        return Shown(glm::vec3(texel) / 255.0f * glm::vec3(material->color), FullLight());
    };
    EXPECT_TRUE(Near(PixelAtU(0.25f), shown(red)));
    EXPECT_TRUE(Near(PixelAtU(0.75f), shown(green)));
    EXPECT_EQ(renderer.stats().texturesOnGpu, 1u);
    EXPECT_EQ(renderer.stats().texelsUploaded, 8u);

    // Code changes the material at run time: the next frame shows it.
    material->color = {1, 1, 1, 1};
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(PixelAtU(0.75f), shown(green)));
}

// Paint writes a few texels a frame; only those go up again, and an unchanged texture not at all.
TEST_F(TexturedRendererTest, WrittenTexelsAloneAreUploadedAndAnUnusedTextureLeavesTheGpu) {
    camera = &AddCamera();
    AddLight();
    auto texture = std::make_shared<Texture>(64, 1, Rgba8(255));
    auto material = std::make_shared<Material>();
    material->baseColorTexture = texture;
    MeshRenderer& r = AddMesh(TexturedQuad(), kQuadAt, {1, 1, 1, 1});
    r.materials = {material};
    ASSERT_TRUE(Draw());
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.stats().textureUploads, 1u);
    EXPECT_EQ(renderer.stats().texelsUploaded, 64u);

    // Eight texels around u = 0.25 turn blue.
    texture->SetPixels({12, 0, 8, 1}, std::vector<Rgba8>(8, Rgba8(0, 0, 255, 255)));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.stats().textureUploads, 2u);
    EXPECT_EQ(renderer.stats().texelsUploaded, 64u + 8u);
    EXPECT_TRUE(Near(PixelAtU(0.25f), Shown(glm::vec3(0, 0, 1), FullLight())));
    EXPECT_TRUE(Near(PixelAtU(0.75f), Shown(glm::vec3(1.0f), FullLight())));

    // Without its material the quad is drawn in its flat colour and the texture is freed.
    r.materials.clear();
    r.color = {0, 1, 0, 1};
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.stats().texturesOnGpu, 0u);
    EXPECT_TRUE(Near(PixelAtU(0.25f), Shown(glm::vec3(0, 1, 0), FullLight())));
}

// A sprite for the GUI: its GL texture holds its texels, follows its writes, and is let go
// when nobody asks for it in a frame.
TEST_F(RendererTest, ASpriteTextureIsSentUpForTheGuiAndFollowsItsWrites) {
    AddCamera();
    Texture sprite(4, 2, Rgba8(10, 20, 30, 255));
    // Read through a framebuffer: ES has no glGetTexImage.
    const auto texels = [](unsigned int id) {
        std::vector<Rgba8> out(8);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
        glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        return out;
    };
    const unsigned int id = renderer.TextureId(sprite);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(texels(id), std::vector<Rgba8>(sprite.pixels().begin(), sprite.pixels().end()));

    ASSERT_TRUE(Draw());
    sprite.SetPixel(3, 1, Rgba8(255, 0, 0, 255));
    EXPECT_EQ(renderer.TextureId(sprite), id);
    EXPECT_EQ(texels(id)[7], Rgba8(255, 0, 0, 255));
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.stats().texturesOnGpu, 1u);
    EXPECT_EQ(renderer.stats().texelsUploaded, 8u + 1u);

    ASSERT_TRUE(Draw());  // not asked for since the last frame
    EXPECT_EQ(renderer.stats().texturesOnGpu, 0u);
}

TEST_F(TexturedRendererTest, ASeeThroughMaterialBlendsAndASubMeshWithoutOneKeepsItsColour) {
    AddCamera();
    AddLight();
    auto mesh = std::make_shared<Mesh>();
    const std::vector<glm::vec3> v = {{-2, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-2, 1, 0},
                                      {0, -1, 0},  {2, -1, 0}, {2, 1, 0}, {0, 1, 0}};
    const std::vector<std::uint32_t> idx = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh->SetVertices(v);
    mesh->SetTriangles(idx);
    mesh->SetSubMeshCount(2);
    mesh->SetSubMesh(0, {0, 6, 0, {}, 0, 0});
    mesh->SetSubMesh(1, {6, 6, 0, {}, 0, 0});
    MeshRenderer& r = AddMesh(mesh, {0, 0, 4}, {1, 0, 0, 1});
    auto glass = std::make_shared<Material>();
    glass->color = {0, 0, 1, 0.5f};
    r.materials = {glass, nullptr};

    ASSERT_TRUE(Draw());
    const glm::ivec3 right = Pixel(kWidth * 3 / 4, kHeight / 2);  // sub-mesh 0, half see-through
    const glm::ivec3 left = Pixel(kWidth / 4, kHeight / 2);
    const glm::vec3 blue = ShownColor(glm::vec3(0, 0, 1), FullLight());
    EXPECT_TRUE(Near(right, Bytes(0.5f * blue + 0.5f * kSky)));
    EXPECT_TRUE(Near(left, Shown(glm::vec3(1, 0, 0), FullLight())));
}

TEST_F(RendererTest, CastersShadeWhatLiesBelowThemFromTheLight) {
    Camera& camera = AddCameraAbove();
    // Slanting light: the box's shadow falls beside it, towards +x.
    AddLight(glm::vec3(0.5f, -1.0f, 0.0f));
    AddMesh(primitives::MakePlane({20, 20}), {0, 0, 0}, {1, 1, 1, 1});
    AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {0, 2, 0}, {1, 0, 0, 1});

    ASSERT_TRUE(Draw());
    const glm::ivec3 shaded = Pixel(glm::vec2(camera.WorldToScreenPoint({1.2f, 0, 0}, kViewport)));
    const glm::ivec3 lit = Pixel(glm::vec2(camera.WorldToScreenPoint({-1.2f, 0, 0}, kViewport)));
    const float lambert = 1.0f / glm::length(glm::vec2(0.5f, 1.0f));
    EXPECT_TRUE(Near(lit, Shown(glm::vec3(1.0f), Ambient() + Sun() * lambert)));
    EXPECT_TRUE(Near(shaded, Bytes(glm::vec3(kAmbient))));
}

// The shadows of objects that stay put are drawn once into a cached picture; a caster that
// moves leaves it at once (its old shadow gone the same frame) and joins it again once still.
TEST_F(RendererTest, StillCastersAreDrawnIntoTheCachedShadowOnceAndAMovedOneFollowsAtOnce) {
    renderer.settings.stillRenders = 1;
    Camera& camera = AddCameraAbove();
    AddLight(glm::vec3(0.5f, -1.0f, 0.0f));
    AddMesh(primitives::MakePlane({20, 20}), {0, 0, 0}, {1, 1, 1, 1});
    MeshRenderer& box = AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {0, 2, 0}, {1, 0, 0, 1});
    const auto shadeAt = [&](float x) {
        return Pixel(glm::vec2(camera.WorldToScreenPoint({x, 0, 0}, kViewport)));
    };
    const glm::ivec3 shaded = Bytes(glm::vec3(kAmbient));
    const auto& stats = renderer.stats();
    constexpr float kNoShadow = 1e9f;
    struct Step {
        const char* what;
        int shadowDraws, cachedDraws;
        float shadowX, litX;
    };
    // The plane and the box, one sub-mesh each.
    const Step steps[] = {
        {"first sight: both moving", 2, 0, 1.2f, -1.2f},
        {"both still: the cached picture drawn", 2, 2, 1.2f, -1.2f},
        {"nothing changed: nothing drawn", 0, 0, 1.2f, -1.2f},
        {"box moved: the plane cached again, the box over it", 2, 1, -2.8f, 1.2f},
        {"box put: waits twice as long, having moved once", 1, 0, -2.8f, 1.2f},
        {"box still again", 2, 2, -2.8f, 1.2f},
        {"box still", 0, 0, -2.8f, 1.2f},
        {"box gone", 1, 1, kNoShadow, -2.8f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.what == steps[3].what) box.transform().SetPosition({-4, 2, 0});
        if (step.what == steps[7].what) scene.Destroy(&box.gameObject());
        scene.FlushDestroyed();
        ASSERT_TRUE(Draw()) << renderer.error();
        EXPECT_EQ(stats.shadowDrawCalls, step.shadowDraws);
        EXPECT_EQ(stats.cachedShadowDrawCalls, step.cachedDraws);
        if (step.shadowX != kNoShadow) {
            EXPECT_TRUE(Near(shadeAt(step.shadowX), shaded));
        }
        EXPECT_FALSE(Near(shadeAt(step.litX), shaded, 20));
    }
}

TEST_F(RendererTest, ObjectsOutsideTheViewAreNotDrawnButStillShadeWhatIsInIt) {
    Camera& camera = AddCameraAbove();
    // Low light: the box's shadow falls 3 to 5 units towards +x from it.
    AddLight(glm::vec3(2.0f, -1.0f, 0.0f));
    AddMesh(primitives::MakePlane({40, 40}), {0, 0, 0}, {1, 1, 1, 1});
    AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {-10, 2, 0}, {1, 0, 0, 1});  // beside the view
    AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {0, 2, 200}, {1, 0, 0, 1});  // far from both

    ASSERT_TRUE(Draw()) << renderer.error();
    EXPECT_EQ(renderer.stats().objectsDrawn, 1);
    EXPECT_EQ(renderer.stats().objectsCulled, 2);
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 2);  // the plane and the box beside the view
    EXPECT_EQ(renderer.stats().drawCalls, 3);
    const glm::ivec3 shade = Pixel(glm::vec2(camera.WorldToScreenPoint({-6, 0, 0}, kViewport)));
    EXPECT_TRUE(Near(shade, Bytes(glm::vec3(kAmbient))));
    EXPECT_EQ(renderer.stats().shadowMapSize, ShadowMap::kMinSize);
}

// Objects at rest are drawn merged, one draw per look, and look as they did on their own; one
// that moves, changes colour or goes leaves the merged draw from that frame on.
TEST_F(RendererTest, ObjectsAtRestAreDrawnMergedAndAChangedOneAtOnceAsItIsNow) {
    renderer.settings.stillRenders = 1;
    Camera& camera = AddCamera();
    AddLight().shadows = false;
    const glm::vec4 red{0.8f, 0.2f, 0.2f, 1.0f};
    MeshRenderer& left = AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {-1.5f, 0, 6}, red);
    MeshRenderer& right = AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {1.5f, 0, 6}, red);
    const auto at = [&](const glm::vec3& world) {
        return Pixel(glm::vec2(camera.WorldToScreenPoint(world, kViewport)));
    };
    const auto& stats = renderer.stats();

    ASSERT_TRUE(Draw()) << renderer.error();  // first sight: each on its own
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.mergedDrawCalls, 0);
    const glm::ivec3 leftAlone = at({-1.5f, 0, 5.5f}), rightAlone = at({1.5f, 0, 5.5f});
    EXPECT_FALSE(Near(leftAlone, Bytes(kSky)));

    for (int render = 0; render < 2; ++render) {  // at rest: merged, built once
        ASSERT_TRUE(Draw());
        EXPECT_EQ(stats.drawCalls, 1);
        EXPECT_EQ(stats.mergedDrawCalls, 1);
        EXPECT_EQ(stats.batchRebuilds, 1u);
        EXPECT_EQ(stats.objectsDrawn, 2);
        EXPECT_TRUE(Near(at({-1.5f, 0, 5.5f}), leftAlone));
        EXPECT_TRUE(Near(at({1.5f, 0, 5.5f}), rightAlone));
    }

    right.transform().SetPosition({1.5f, 1.5f, 6});
    ASSERT_TRUE(Draw());
    EXPECT_EQ(stats.drawCalls, 2);  // the left one merged alone, the right one on its own
    EXPECT_EQ(stats.batchRebuilds, 2u);
    EXPECT_TRUE(Near(at({1.5f, 0, 5.5f}), Bytes(kSky)));
    EXPECT_TRUE(Near(at({1.5f, 1.5f, 5.5f}), rightAlone));

    left.color = {0.2f, 0.8f, 0.2f, 1.0f};
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(at({-1.5f, 0, 5.5f}), Shown(glm::vec3(left.color), FullLight())));

    scene.Destroy(&left.gameObject());
    scene.FlushDestroyed();
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(at({-1.5f, 0, 5.5f}), Bytes(kSky)));
}

TEST_F(RendererTest, DebugShapesBlendOverTheWorldForOneFrame) {
    AddCamera();
    renderer.debugDraw().SetMatrix(glm::mat4(1.0f));
    renderer.debugDraw().DrawSphere({0, 0, 5}, 1.0f, {1, 1, 1, 0.5f});
    ASSERT_TRUE(Draw());
    const glm::ivec3 mixed = Centre();
    EXPECT_EQ(renderer.stats().debugShapes, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(mixed[c], Bytes(kSky)[c] / 2) << c;  // the sky shows through
        EXPECT_NE(mixed[c], Bytes(kSky)[c]) << c;      // and the sphere over it
    }
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(Centre(), Bytes(kSky)));
}

TEST_F(RendererTest, LightsTheSceneWithTheFirstActiveEnabledLightOnly) {
    AddCamera();
    AddLight().SetEnabled(false);
    DirectionalLight& fromBehind = AddLight({0, 0, -1});  // the face seen gets none of it
    AddLight();
    const glm::vec4 red{0.8f, 0.2f, 0.2f, 1.0f};
    AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {0, 0, 5}, red);

    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(Centre(), Shown(glm::vec3(red), Ambient())));

    fromBehind.SetEnabled(false);
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(Near(Centre(), Shown(glm::vec3(red), FullLight())));
}

TEST_F(RendererTest, TheMainCameraIsTheFirstActiveEnabledOne) {
    AddCamera().SetEnabled(false);
    AddCamera().gameObject().SetActive(false);
    Camera& main = AddCamera();
    Camera& second = AddCamera();
    EXPECT_EQ(Camera::FindMain(scene), &main);

    // As cameras come and go, the answer follows, whether one or several draw to the screen.
    main.SetEnabled(false);
    EXPECT_EQ(Camera::FindMain(scene), &second);
    main.SetEnabled(true);
    EXPECT_EQ(Camera::FindMain(scene), &main) << "the scene's order, not the order enabled";
    scene.Destroy(&main.gameObject());
    scene.FlushDestroyed();
    EXPECT_EQ(Camera::FindMain(scene), &second);
    second.textureSize = {32, 32};
    EXPECT_EQ(Camera::FindMain(scene), nullptr) << "a picture camera is never the screen's";
}

TEST_F(RendererTest, APreviewCameraDrawsItsLayerIntoItsOwnPicture) {
    Camera& screen = AddCamera();
    screen.cullingMask = ~(1u << 5);  // the screen leaves the preview's layer out
    AddLight();
    MeshRenderer& model = AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {0, 0, 5}, {1, 0, 0, 1});
    model.gameObject().SetLayer(5);
    Camera& preview = AddCamera();
    preview.textureSize = {32, 16};
    preview.cullingMask = 1u << 5;
    preview.backgroundColor = {0, 1, 0, 1};
    ASSERT_EQ(Camera::FindMain(scene), &screen) << "a picture camera is never the screen's";

    ASSERT_TRUE(Draw()) << renderer.error();
    EXPECT_TRUE(Near(Centre(), Bytes(kSky))) << "the screen does not draw the preview's layer";
    EXPECT_EQ(renderer.stats().objectsDrawn, 0);
    const unsigned int picture = renderer.CameraTextureId(preview);
    ASSERT_NE(picture, 0u);
    EXPECT_EQ(preview.pixelSize(), glm::ivec2(32, 16));

    // Read the picture back: red model in the middle, the background around it.
    GLuint reader = 0;
    glGenFramebuffers(1, &reader);
    glBindFramebuffer(GL_FRAMEBUFFER, reader);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
    std::array<unsigned char, 4> middle{}, corner{};
    glReadPixels(16, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle.data());
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &reader);
    EXPECT_GT(middle[0], 100);
    EXPECT_LT(middle[1], 30);
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[3], 255);

    // Switched off, or with a size that is not a size, it gives its picture back.
    for (const glm::vec2 size : {glm::vec2(0.0f), glm::vec2(NAN, 8.0f), glm::vec2(-4.0f, 4.0f)}) {
        preview.textureSize = size;
        EXPECT_FALSE(preview.rendersToTexture());
    }
    preview.textureSize = {1e9f, 1e9f};
    EXPECT_EQ(preview.texturePixels(), glm::ivec2(2048, 2048));
    preview.gameObject().SetActive(false);
    ASSERT_TRUE(Draw());
    EXPECT_EQ(renderer.CameraTextureId(preview), 0u);
}

TEST_F(RendererTest, WithoutACameraOnlyTheSkyIsDrawn) {
    AddMesh(primitives::MakeBox(glm::vec3(1.0f)), {0, 0, 0}, {1, 0, 0, 1});
    EXPECT_FALSE(Draw());
    EXPECT_TRUE(Near(Centre(), Bytes(kSky)));
}

}  // namespace
}  // namespace engine
