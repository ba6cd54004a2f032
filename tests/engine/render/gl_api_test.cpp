// The renderer on both of its APIs: one scene (lit, shadowed, painted, and sub-meshes that add a
// base vertex to shared indices) drawn on OpenGL 3.3 core and on OpenGL ES 3.0 must come out
// the same, pixel for pixel within rounding, and without a GL error.
#include "engine/render/gl_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <glm/common.hpp>  // gl_window.h leans on it
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/primitives.h"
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

TEST(GlslPrelude, EachApiGetsItsVersionLineAndEsGetsEveryPrecisionTheShadersLeaveOpen) {
    EXPECT_TRUE(GlslPrelude(GlApi::Core33).starts_with("#version 330 core\n"));
    const std::string_view es = GlslPrelude(GlApi::Es30);
    EXPECT_TRUE(es.starts_with("#version 300 es\n"));
    for (const char* needed : {"precision highp float;", "precision highp sampler2DShadow;"})
        EXPECT_NE(es.find(needed), std::string_view::npos) << needed;
    EXPECT_EQ(WithGlslPrelude(GlApi::Es30, "void main() {}"), std::string(es) + "void main() {}");
}

// A quad of two sub-meshes that share one run of indices: the second adds a base vertex of 4
// to reach its own corners. Left half (world x > 0) and right half.
std::shared_ptr<Mesh> SharedIndexQuad() {
    auto mesh = std::make_shared<Mesh>();
    const std::vector<glm::vec3> v = {{-2, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-2, 1, 0},
                                      {0, -1, 0},  {2, -1, 0}, {2, 1, 0}, {0, 1, 0}};
    std::vector<glm::vec2> uv;
    for (const glm::vec3& p : v) uv.push_back({(p.x + 2.0f) / 4.0f, (p.y + 1.0f) / 2.0f});
    const std::vector<std::uint32_t> idx = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(idx);
    mesh->SetSubMeshCount(2);
    mesh->SetSubMesh(0, {0, 6, 0, {}, 0, 0});
    mesh->SetSubMesh(1, {0, 6, 4, {}, 0, 0});
    mesh->RecalculateNormals();
    return mesh;
}

struct Frame {
    GlApi api = GlApi::Core33;
    std::vector<std::uint8_t> rgba;
    std::string error;
};

// A window of a chosen API, opened and closed by hand so one test can draw on both.
class ApiWindow : public testing::GlWindowTest {
public:
    explicit ApiWindow(GlApi api) : api_(api) { SetUp(); }
    ~ApiWindow() override { TearDown(); }
    void TestBody() override {}
    GlApi Api() const override { return api_; }

    // Draws the scene and reads the whole frame back.
    Frame DrawScene() {
        Frame frame;
        if (!context_) return frame;
        frame.api = CurrentGlApi();
        Scene scene;
        Renderer renderer;
        renderer.settings.clearColor = {0.2f, 0.4f, 0.9f};
        renderer.settings.fogDensity = 0.01f;
        GameObject& eye = scene.CreateObject("camera");
        eye.transform().SetPosition({0, 3, -6});
        eye.transform().LookAlong(glm::vec3(0, -3, 6));
        eye.AddComponent<Camera>();
        GameObject& sun = scene.CreateObject("light");
        sun.transform().LookAlong({0.5f, -1.0f, 0.3f});
        sun.AddComponent<DirectionalLight>().color = glm::vec3(0.8f);

        const auto add = [&](std::shared_ptr<Mesh> mesh, glm::vec3 at, glm::vec4 colour) {
            GameObject& object = scene.CreateObject("mesh");
            object.transform().SetPosition(at);
            object.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
            MeshRenderer& r = object.AddComponent<MeshRenderer>();
            r.color = colour;
            return &object;
        };
        add(primitives::MakePlane({20, 20}), {0, 0, 0}, {0.9f, 0.9f, 0.9f, 1});
        add(primitives::MakeBox(glm::vec3(1.0f)), {-1.5f, 0.5f, 0}, {0.9f, 0.2f, 0.1f, 1});
        GameObject* quad = add(SharedIndexQuad(), {1.0f, 1.2f, 1.0f}, {1, 1, 1, 1});
        quad->GetComponent<MeshRenderer>()->subMeshColors = {{0.1f, 0.8f, 0.2f, 1}};
        PaintableTexture& paint = quad->AddComponent<PaintableTexture>();
        paint.size = 16;
        paint.subMeshes = {1};
        if (!paint.Ready()) {
            frame.error = "paint: " + paint.error();
            return frame;
        }
        for (int i = 0; i < paint.surface()->count(); ++i)
            if (paint.surface()->texel(i) % 16 < 10) paint.Write(i, Rgba8(0, 0, 200, 255), 0);

        while (glGetError() != GL_NO_ERROR) {
        }
        if (!renderer.Render(scene, kViewport))
            frame.error = renderer.error();
        else if (const GLenum e = glGetError(); e != GL_NO_ERROR)
            frame.error = "GL error " + std::to_string(e);
        frame.rgba.resize(std::size_t{4} * kWidth * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
        return frame;
    }

private:
    GlApi api_;
};

Frame DrawScene(GlApi api) { return ApiWindow(api).DrawScene(); }

TEST(BothApis, TheSameSceneDrawsTheSameOnCoreAndEs) {
    const Frame core = DrawScene(GlApi::Core33);
    const Frame es = DrawScene(GlApi::Es30);
    ASSERT_EQ(core.error, "");
    ASSERT_EQ(es.error, "");
    // Asked for ES, the context really is one (else this compares core with itself).
    EXPECT_EQ(core.api, GlApi::Core33);
    EXPECT_EQ(es.api, GlApi::Es30);
    ASSERT_EQ(core.rgba.size(), es.rgba.size());

    int worst = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < core.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int{core.rgba[i + c]} - int{es.rgba[i + c]});
            worst = std::max(worst, d);
            if (d > 2) ++differing;
        }
    EXPECT_LE(worst, 4);
    EXPECT_EQ(differing, 0u) << "pixels more than 2 apart; worst " << worst;

    // And the picture is the scene, not one blank the same way on both: the red box, the green
    // half and the painted blue of the other half all show.
    const auto has = [&](auto test) {
        for (std::size_t i = 0; i < core.rgba.size(); i += 4)
            if (test(glm::ivec3(core.rgba[i], core.rgba[i + 1], core.rgba[i + 2]))) return true;
        return false;
    };
    EXPECT_TRUE(has([](glm::ivec3 p) { return p.r > 2 * p.g + 20 && p.r > 2 * p.b + 20; }))
        << "red box";
    EXPECT_TRUE(has([](glm::ivec3 p) { return p.g > 2 * p.r + 20 && p.g > p.b + 20; }))
        << "green half";
    EXPECT_TRUE(has([](glm::ivec3 p) { return p.b > 2 * p.r + 20 && p.b > 2 * p.g + 20; }))
        << "blue paint";
}

}  // namespace
}  // namespace engine
