// Hull shapes of one baked hull at one scale share their face data.
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/mesh_bake.h"

namespace engine::testing {
namespace {

// Bakes a box from its eight corners, x and z at -1 or 1 and y at 0 or height, so height alone
// tells two hulls apart.
ColliderShapeDesc Hull(float height) {
    MeshBakeInput input;
    input.convex = true;
    // The bits of i pick the corner: i = 5 has bits 1 and 4 set, giving (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        input.positions.emplace_back(i & 1 ? 1.0f : -1.0f, i & 2 ? height : 0.0f,
                                     i & 4 ? 1.0f : -1.0f);
    ColliderShapeDesc desc;
    desc.kind = ColliderShapeDesc::Kind::ConvexMesh;
    desc.baked = BakeMeshShape(std::move(input));
    return desc;
}

// Null until the shape has its polyhedral features. The pointer is borrowed, and comparing two of
// them shows whether shapes share data.
const btConvexPolyhedron* Features(const std::unique_ptr<btCollisionShape>& shape) {
    return static_cast<const btPolyhedralConvexShape&>(*shape).getConvexPolyhedron();
}

TEST(HullFeaturesTest, CopiesOfOneHullAtOneScaleShareTheirFaceData) {
    const ColliderShapeDesc box = Hull(1.0f);
    // A running count, so only differences from here on are checked.
    const std::uint64_t before = detail::HullFeaturesMade();
    auto first = detail::BuildShape(box, glm::vec3(1.0f));
    auto second = detail::BuildShape(box, glm::vec3(1.0f));
    ASSERT_NE(Features(first), nullptr);
    EXPECT_EQ(Features(second), Features(first));
    EXPECT_EQ(detail::HullFeaturesMade() - before, 1u);

    // Another scale, a mirrored one, or another hull: data of its own, as a lone shape makes.
    struct Case {
        const char* name;
        const ColliderShapeDesc* desc;
        glm::vec3 scale;
    };
    const ColliderShapeDesc taller = Hull(2.0f);
    // The box is symmetric in x, so mirroring gives the same set of corners, yet it must still get
    // its own data.
    for (const Case& c : {Case{"scaled", &box, glm::vec3(2.0f, 1.0f, 1.0f)},
                          Case{"mirrored", &box, glm::vec3(-1.0f, 1.0f, 1.0f)},
                          Case{"other hull", &taller, glm::vec3(1.0f)}}) {
        SCOPED_TRACE(c.name);
        auto shape = detail::BuildShape(*c.desc, c.scale);
        ASSERT_NE(Features(shape), nullptr);
        // The first shape is still alive here, so its address cannot have been reused.
        EXPECT_NE(Features(shape), Features(first));
        btConvexHullShape lone(&c.desc->baked->hullPoints[0].x(),
                               static_cast<int>(c.desc->baked->hullPoints.size()));
        // The scale must come first, because the features are computed from the scaled points.
        lone.setLocalScaling(btVector3(c.scale.x, c.scale.y, c.scale.z));
        lone.initializePolyhedralFeatures();
        const btConvexPolyhedron& own = *lone.getConvexPolyhedron();
        ASSERT_EQ(Features(shape)->m_vertices.size(), own.m_vertices.size());
        for (int i = 0; i < own.m_vertices.size(); ++i)
            EXPECT_EQ(Features(shape)->m_vertices[i], own.m_vertices[i]);
        EXPECT_EQ(Features(shape)->m_faces.size(), own.m_faces.size());
    }

    // The data outlives the shape that made it while another uses it, and goes with the last.
    const btConvexPolyhedron* shared = Features(first);
    // A copy by value, to compare with after the first shape is gone.
    const btVector3 corner = shared->m_vertices[0];
    first.reset();
    EXPECT_EQ(Features(second)->m_vertices[0], corner);
    second.reset();
    auto third = detail::BuildShape(box, glm::vec3(1.0f));
    // One shared by the first two, three from the cases and one for the third; the lone shapes
    // call Bullet directly and are not counted.
    EXPECT_EQ(detail::HullFeaturesMade() - before, 5u) << "made again once none was left";
}

}  // namespace
}  // namespace engine::testing
