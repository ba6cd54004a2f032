#include "engine/physics/collider_shapes.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/bullet_convert.h"

namespace engine::detail {
namespace {

// Bullet adds a margin around hulls; a thin one keeps resting bodies close to the mesh.
constexpr btScalar kHullMargin = 0.01f;
// Below this a shape is too small for Bullet to be reliable; we treat it as that size.
constexpr float kMinSize = 1e-4f;

}  // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShapeDesc& desc,
                                             const glm::vec3& scale) {
    using Kind = ColliderShapeDesc::Kind;
    const glm::vec3 s = glm::abs(scale);
    switch (desc.kind) {
        case Kind::None:
            return nullptr;
        case Kind::Box: {
            const glm::vec3 half = glm::max(glm::abs(desc.size) * s * 0.5f, glm::vec3(kMinSize));
            return std::make_unique<btBoxShape>(ToBt(half));
        }
        case Kind::Sphere: {
            const float r = std::max(std::abs(desc.radius) * std::max({s.x, s.y, s.z}), kMinSize);
            return std::make_unique<btSphereShape>(r);
        }
        case Kind::Capsule: {
            const int a = std::clamp(desc.axis, 0, 2);
            const float radial = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            const float r = std::max(std::abs(desc.radius) * radial, kMinSize);
            // Bullet's height is the straight part between the two cap centres.
            const float straight = std::max(std::abs(desc.height) * s[a] - 2.0f * r, 0.0f);
            if (a == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
            if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
        case Kind::ConvexMesh: {
            if (!desc.baked || desc.baked->hullPoints.empty()) return nullptr;
            const auto& points = desc.baked->hullPoints;
            auto hull =
                std::make_unique<btConvexHullShape>(&points[0].x(), static_cast<int>(points.size()),
                                                    static_cast<int>(sizeof(btVector3)));
            // Mirroring keeps its sign: a hull of scaled points is a hull either way.
            const glm::vec3 sign(scale.x < 0.0f ? -1.0f : 1.0f, scale.y < 0.0f ? -1.0f : 1.0f,
                                 scale.z < 0.0f ? -1.0f : 1.0f);
            hull->setLocalScaling(ToBt(glm::max(s, glm::vec3(kMinSize)) * sign));
            hull->setMargin(kHullMargin);
            // Face data gives whole contact patches (a hull resting flat gets all its corners).
            hull->initializePolyhedralFeatures();
            return hull;
        }
        case Kind::TriangleMesh: {
            if (!desc.baked || !desc.baked->sharedTriangleMesh()) return nullptr;
            // The scaled wrapper divides by the scale.
            if (s.x < kMinSize || s.y < kMinSize || s.z < kMinSize) return nullptr;
            return std::make_unique<btScaledBvhTriangleMeshShape>(desc.baked->sharedTriangleMesh(),
                                                                  ToBt(scale));
        }
    }
    return nullptr;
}

}  // namespace engine::detail
