#include "engine/physics/collider_shapes.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/bullet_convert.h"

namespace engine::detail {
namespace {

// Bullet adds a margin around hulls; a thin one keeps resting bodies close to the mesh.
constexpr btScalar kHullMargin = 0.01f;
// Below this a shape is too small for Bullet to be reliable; we treat it as that size.
constexpr float kMinSize = 1e-4f;

// A hull whose face data may be another hull's: the data is worked out from the scaled points
// alone, so the copies of one baked hull at one scale (every car of a template) share it rather
// than each working it out again when it is added.
class SharedFeaturesHull final : public btConvexHullShape {
public:
    using btConvexHullShape::btConvexHullShape;
    // The face data is `features`'s, not this shape's to free.
    ~SharedFeaturesHull() override { m_polyhedron = nullptr; }

    /// Works the face data out for this shape's points and scale and takes it over.
    std::shared_ptr<const btConvexPolyhedron> MakeFeatures() {
        initializePolyhedralFeatures();
        btConvexPolyhedron* made = m_polyhedron;
        if (!made) return nullptr;
        // Freed as Bullet frees its own, once no shape uses it.
        features_ = std::shared_ptr<btConvexPolyhedron>(made, [](btConvexPolyhedron* p) {
            p->~btConvexPolyhedron();
            btAlignedFree(p);
        });
        return features_;
    }
    void UseFeatures(std::shared_ptr<const btConvexPolyhedron> features) {
        features_ = std::move(features);
        // Bullet only reads the face data once it is made.
        m_polyhedron = const_cast<btConvexPolyhedron*>(features_.get());
    }

private:
    std::shared_ptr<const btConvexPolyhedron> features_;
};

// The face data made so far, by baked hull and scale (bit for bit), held weakly: it goes with
// the last shape using it. Any thread.
class HullFeatures {
public:
    std::shared_ptr<const btConvexPolyhedron> Find(
        const std::shared_ptr<const BakedMeshShape>& baked, const glm::vec3& scale) {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(KeyOf(baked, scale));
        if (it == entries_.end() || it->second.baked.lock() != baked) return nullptr;
        return it->second.features.lock();
    }
    void Store(const std::shared_ptr<const BakedMeshShape>& baked, const glm::vec3& scale,
               const std::shared_ptr<const btConvexPolyhedron>& features) {
        const std::lock_guard lock(mutex_);
        std::erase_if(entries_, [](const auto& item) {
            return item.second.baked.expired() || item.second.features.expired();
        });
        entries_[KeyOf(baked, scale)] = Entry{baked, features};
        ++made_;
    }
    std::uint64_t made() const {
        const std::lock_guard lock(mutex_);
        return made_;
    }

private:
    using Key = std::tuple<const BakedMeshShape*, std::uint32_t, std::uint32_t, std::uint32_t>;
    struct Entry {
        std::weak_ptr<const BakedMeshShape> baked;
        std::weak_ptr<const btConvexPolyhedron> features;
    };
    static Key KeyOf(const std::shared_ptr<const BakedMeshShape>& baked, const glm::vec3& s) {
        return {baked.get(), std::bit_cast<std::uint32_t>(s.x), std::bit_cast<std::uint32_t>(s.y),
                std::bit_cast<std::uint32_t>(s.z)};
    }

    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    std::uint64_t made_ = 0;
};

HullFeatures& SharedHullFeatures() {
    static HullFeatures features;
    return features;
}

}  // namespace

std::uint64_t HullFeaturesMade() { return SharedHullFeatures().made(); }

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
            auto hull = std::make_unique<SharedFeaturesHull>(&points[0].x(),
                                                             static_cast<int>(points.size()),
                                                             static_cast<int>(sizeof(btVector3)));
            // Mirroring keeps its sign: a hull of scaled points is a hull either way.
            const glm::vec3 sign(scale.x < 0.0f ? -1.0f : 1.0f, scale.y < 0.0f ? -1.0f : 1.0f,
                                 scale.z < 0.0f ? -1.0f : 1.0f);
            const glm::vec3 scaling = glm::max(s, glm::vec3(kMinSize)) * sign;
            hull->setLocalScaling(ToBt(scaling));
            hull->setMargin(kHullMargin);
            // Face data gives whole contact patches (a hull resting flat gets all its corners).
            HullFeatures& shared = SharedHullFeatures();
            if (auto features = shared.Find(desc.baked, scaling))
                hull->UseFeatures(std::move(features));
            else if (auto made = hull->MakeFeatures())
                shared.Store(desc.baked, scaling, made);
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
