#pragma once
// A scene with paintable objects and a painter: a flat square whose two halves sit apart in uv
// space (a seam down its middle), the real car body, and helpers that aim the painter.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/app/engine_types.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/paint/channel_counter.h"
#include "engine/paint/decal_painter.h"
#include "engine/paint/paintable_texture.h"
#include "engine/physics/mesh_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tests/support/scene_fixture.h"

namespace engine::testing {

/// A 1 x 1 square in the xz plane facing +y, cut along x = 0. The left half takes u 0.05..0.4;
/// the right half is mirrored into u 0.6..0.95, so the cut is at u 0.4 on one side and 0.95 on
/// the other: neighbours on the surface, far apart in the texture.
inline std::shared_ptr<Mesh> MakeSeamedSquare() {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 v[8] = {{-0.5f, 0, -0.5f}, {0, 0, -0.5f},    {0, 0, 0.5f},    {-0.5f, 0, 0.5f},
                            {0, 0, -0.5f},     {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0, 0, 0.5f}};
    glm::vec2 uv[8];
    for (int i = 0; i < 8; ++i) {
        const float u = i < 4 ? 0.05f + (v[i].x + 0.5f) * 0.7f : 0.95f - v[i].x * 0.7f;
        uv[i] = {u, 0.1f + (v[i].z + 0.5f) * 0.8f};
    }
    const glm::vec3 up[8] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0},
                             {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    const std::uint32_t triangles[] = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetNormals(up);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

/// A rotation whose forward (-z) points along `direction`.
inline glm::quat Facing(const glm::vec3& direction) {
    const glm::vec3 d = glm::normalize(direction);
    const glm::vec3 up = std::abs(d.y) > 0.9f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    return glm::quatLookAt(d, up);
}

class PaintFixture : public SceneFixture {
protected:
    PaintFixture() { RegisterEngineTypes(); }

    /// An object drawing and colliding with `mesh` (a concave static collider unless convex),
    /// with a paint texture of `size` and a counter.
    GameObject& AddPaintable(const std::shared_ptr<Mesh>& mesh, int size = 64,
                             bool convex = false) {
        GameObject& object = scene.CreateObject("Paintable");
        object.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        auto& collider = object.AddComponent<MeshCollider>();
        collider.SetConvex(convex);
        collider.SetSharedMesh(mesh);
        object.AddComponent<PaintableTexture>().size = size;
        object.AddComponent<ChannelCounter>();
        return object;
    }

    /// Paints one hit at `from` towards `direction` with the test's painter.
    DecalHit Hit(const glm::vec3& from, const glm::vec3& direction, float pressure = 1.0f,
                 int priority = 0, int seed = 0, bool preview = false) {
        return painter.HandleHit(preview, priority, pressure, seed, from, Facing(direction));
    }

    GameObject& painterObject = scene.CreateObject("Painter");
    DecalPainter& painter = painterObject.AddComponent<DecalPainter>();
};

}  // namespace engine::testing
