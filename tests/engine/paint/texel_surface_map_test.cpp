// Following a ray through the texel -> surface map of the real car body: the texel it stops at
// is the nearest one it passes within a spacing of, as found by testing every texel.
#include "engine/paint/texel_surface_map.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <limits>
#include <random>

#include "engine/assets/asset_library.h"
#include "engine/mesh/mesh.h"

namespace engine {
namespace {

struct Nearest {
    int texel = -1;
    float along = std::numeric_limits<float>::infinity();
};

// Every surface texel tested, with the same measures as the map's contract.
Nearest NearestAlong(const TexelSurfaceMap& map, const glm::vec3& origin,
                     const glm::vec3& direction, float tMin, float tMax, bool facingOnly) {
    const float length = glm::length(direction);
    const glm::vec3 unit = direction / length;
    const float tolerance = std::max(map.spacing(), 1e-6f);
    Nearest best;
    for (int i = 0; i < map.count(); ++i) {
        const glm::vec3 v = map.position(i) - origin;
        const float along = glm::dot(v, unit);
        if (along < tMin * length || along > tMax * length || along >= best.along) continue;
        if (facingOnly && glm::dot(map.normal(i), unit) >= 0.0f) continue;
        if (glm::dot(v, v) - along * along <= tolerance * tolerance) best = {i, along};
    }
    return best;
}

TEST(TexelSurfaceMapRayTest, StopsAtTheNearestTexelThatTheRayPassesWithinASpacing) {
    AssetLibrary assets(GARAGE_SOURCE_DIR);
    const auto body = assets.MeshAsset("assets/models/car.gltf#Body");
    const TexelSurfaceMap map(*body, 256, 1u);
    ASSERT_GT(map.count(), 1000);
    const glm::vec3 centre = body->bounds().center;
    const glm::vec3 extent = body->bounds().extents();

    struct Ray {
        glm::vec3 origin, direction;
        float tMin, tMax;
    };
    std::vector<Ray> rays;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto inBox = [&](float grow) {
        return centre + glm::vec3(unit(random), unit(random), unit(random)) * extent * grow;
    };
    for (int k = 0; k < 600; ++k) {
        // From outside towards the body, from inside it, and along the axes (a direction with
        // zero parts walks the grid along one row of cells); some not of unit length, some
        // cut short at either end.
        const glm::vec3 from = inBox(k % 3 == 0 ? 0.8f : 2.5f);
        glm::vec3 direction = inBox(0.7f) - from;
        if (k % 5 == 0) direction = glm::vec3(0.0f);
        if (k % 5 == 0) direction[k % 3] = k % 2 ? 1.0f : -1.0f;
        direction *= k % 7 == 0 ? 0.01f : k % 7 == 1 ? 40.0f : 1.0f;
        const float length = glm::length(direction);
        const float tMin = k % 4 == 0 ? 0.3f / length : 0.0f;
        const float tMax = k % 6 == 0 ? 1.0f / length : 10.0f / length;
        rays.push_back({from, direction, tMin, tMax});
    }
    int found = 0;
    for (const Ray& ray : rays)
        for (bool facingOnly : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "from " << ray.origin.x << ", " << ray.origin.y << ", " << ray.origin.z
                         << " along " << ray.direction.x << ", " << ray.direction.y << ", "
                         << ray.direction.z << (facingOnly ? " facing" : ""));
            const Nearest expected =
                NearestAlong(map, ray.origin, ray.direction, ray.tMin, ray.tMax, facingOnly);
            int texel = -1;
            float t = 0.0f;
            const bool hit = map.FirstAlongRay(ray.origin, ray.direction, ray.tMin, ray.tMax, texel,
                                               t, facingOnly);
            ASSERT_EQ(hit, expected.texel >= 0);
            if (!hit) continue;
            ++found;
            const float length = glm::length(ray.direction);
            // Two texels the same distance along are equally first.
            if (texel != expected.texel) {
                EXPECT_NEAR(glm::dot(map.position(texel) - ray.origin, ray.direction / length),
                            expected.along, 1e-5f);
            }
            EXPECT_NEAR(t * length, expected.along, 1e-5f * std::max(1.0f, expected.along));
        }
    EXPECT_GT(found, 300);  // most rays meet the body: the comparison is not vacuous
}

}  // namespace
}  // namespace engine
