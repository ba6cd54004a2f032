// Mesh colliders: a new mesh gives a new shape, baking on another thread hands over on the
// next frame, and a concave mesh in a dynamic body is a clear error.

#include "engine/physics/mesh_collider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/mesh_bake.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// Meshes with a known top height are put on colliders, and a downward ray or a resting body then
// tells which shape the physics world really holds. Mesh data is copied by MakeBakeInput, turned
// into a shape by BakeMeshShape and given to SetSharedMesh with its mesh; without a bake that
// fits, the collider ends up with another one. BakeHandover runs the same path across two threads,
// with one atomic flag between them. Tests that loop over cases share one scene, so each pass
// destroys its objects before the next begins.
std::shared_ptr<Mesh> Slab(float top) { return SlabMesh(top); }

class MeshColliderTest : public PhysicsTest {
protected:
    // The ray is off centre on purpose: at (0.3, 0.2) it passes 0.36 from the y axis, clear of a
    // ball of radius 0.25 resting there, and it misses the x = z diagonal where the slab's two top
    // triangles meet. A miss gives -1000, which no expected height comes near.
    float GroundHeight() {
        RaycastHit hit;
        return world().Raycast({0.3f, 10.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, hit) ? hit.point.y
                                                                              : -1000.0f;
    }
};

TEST_F(MeshColliderTest, NewMeshCollidesWithTheNewShape) {
    for (const bool convex : {false, true}) {
        SCOPED_TRACE(convex ? "convex" : "concave");
        GameObject& ground = scene.CreateObject("Ground");
        MeshCollider& collider = ground.AddComponent<MeshCollider>();
        collider.SetConvex(convex);
        collider.SetSharedMesh(Slab(0.0f));
        GameObject& ball = Ball("Ball", {0.0f, 3.0f, 0.0f});
        Body(ball);
        StepPhysics(100);
        EXPECT_NEAR(GroundHeight(), 0.0f, 0.02f);
        EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);

        // No step runs between this call and the ray, so the query itself has to see the new
        // shape.
        collider.SetSharedMesh(Slab(1.0f));
        EXPECT_NEAR(GroundHeight(), 1.0f, 0.02f);
        // The ball lay at y = 0.25, which is now inside the slab spanning 0 to 1; it is lifted out
        // so that it lands on the new top.
        ball.transform().SetPosition({0.0f, 3.0f, 0.0f});
        StepPhysics(100);
        EXPECT_NEAR(ball.transform().position().y, 1.25f, 0.03f) << "rests on the new shape";

        // The next pass builds its ground in the same place, and a leftover one would answer its
        // rays.
        DestroyNow({&ground, &ball});
    }
}

TEST_F(MeshColliderTest, RayHitOnAConcaveMeshNamesTheTriangle) {
    GameObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<MeshCollider>().SetSharedMesh(Slab(0.0f));
    RaycastHit hit;
    // Corners 4 and 6 are (-5, -5) and (5, 5) in x and z, so their shared edge is the line x = z.
    // At (1, 3) z is greater than x, which is the side of corner 7.
    ASSERT_TRUE(world().Raycast({1.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, hit));
    // The top face is triangles 2 (4, 5, 6) and 3 (4, 6, 7); (1, 3) lies in 3.
    EXPECT_EQ(hit.triangleIndex, 3);
    EXPECT_EQ(hit.collider.get(), ground.GetComponent<Collider>());
}

TEST_F(MeshColliderTest, FollowsItsObjectsScale) {
    GameObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<MeshCollider>().SetSharedMesh(Slab(1.0f));
    // The scale is set after the shape was made. The slab spans y = 0 to 1, so doubling y leaves
    // its bottom at 0 and lifts its top to 2.
    ground.transform().SetLocalScale({1.0f, 2.0f, 1.0f});
    EXPECT_NEAR(GroundHeight(), 2.0f, 1e-3f);
}

// How the deformer hands its collider a new shape: copy on the main thread, bake on another,
// publish with an atomic flag, take it on the main thread at the next frame.
class BakeHandover : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<const BakedMeshShape> result;  // written by the baker before `ready`
    // Guards `result`: the baker's release store pairs with the acquire in Update, so whoever sees
    // true also sees the finished shape.
    std::atomic<bool> ready{false};
    // Declared after `result` and `ready`, so it is destroyed before them: its destructor requests
    // a stop and joins while both can still be written.
    std::jthread baker;
    // Zero means no handover yet; the test loops on that.
    std::uint64_t handedOverInFrame = 0;

    // `mesh` must be set first. The input is built in the capture, on the calling thread before
    // the new one starts, so the baker works from `input` and never touches `mesh`. The lambda is
    // mutable because it moves that input out.
    void StartBake() {
        baker =
            std::jthread([this, input = MakeBakeInput(*mesh, false)](std::stop_token stop) mutable {
                result = BakeMeshShape(std::move(input), stop);
                ready.store(true, std::memory_order_release);
            });
    }
    void Update() override {
        // The exchange also clears the flag, so one bake is handed over once and later frames
        // return here.
        if (!ready.exchange(false, std::memory_order_acquire)) return;
        gameObject().GetComponent<MeshCollider>()->SetSharedMesh(mesh, result);
        handedOverInFrame = scene().frameIndex();
    }
};

TEST_F(MeshColliderTest, ShapeBakedOnAnotherThreadIsTakenOnTheNextFrame) {
    GameObject& ground = scene.CreateObject("Ground");
    MeshCollider& collider = ground.AddComponent<MeshCollider>();
    collider.SetSharedMesh(Slab(0.0f));
    BakeHandover& handover = ground.AddComponent<BakeHandover>();
    handover.mesh = Slab(1.0f);
    handover.StartBake();

    // Frames go on while the baker works; the collider changes only once the bake is done.
    while (!handover.handedOverInFrame) {
        // Even a finished bake changes nothing until Update takes it, so the old height must hold
        // on every pass.
        EXPECT_NEAR(GroundHeight(), 0.0f, 0.02f);
        StepFrames(1);
    }
    handover.baker.join();
    EXPECT_EQ(collider.bakedShape(), handover.result) << "the thread's bake, not a second one";
    EXPECT_EQ(collider.sharedMesh(), handover.mesh);
    EXPECT_NEAR(GroundHeight(), 1.0f, 0.02f);
}

TEST_F(MeshColliderTest, BakeIsRedoneWhenItDoesNotMatchTheMesh) {
    GameObject& ground = scene.CreateObject("Ground");
    MeshCollider& collider = ground.AddComponent<MeshCollider>();
    auto mesh = Slab(1.0f);
    // Both slabs have 8 vertices and 12 triangles, so counts alone cannot tell this bake from the
    // right one.
    auto otherMesh = BakeMeshShape(MakeBakeInput(*Slab(0.0f), false));
    auto hull = BakeMeshShape(MakeBakeInput(*mesh, true));
    collider.SetSharedMesh(mesh, otherMesh);
    EXPECT_NE(collider.bakedShape(), otherMesh);
    // This time the bake comes from the right mesh but is of the wrong kind, as the collider was
    // never made convex.
    collider.SetSharedMesh(mesh, hull);
    EXPECT_NE(collider.bakedShape(), hull) << "a hull for a concave collider";
    EXPECT_NEAR(GroundHeight(), 1.0f, 0.02f);
}

TEST(MeshBakeTest, StoppedOrEmptyBakeGivesNothing) {
    Mesh empty;
    EXPECT_EQ(BakeMeshShape(MakeBakeInput(empty, false)), nullptr);
    EXPECT_EQ(BakeMeshShape(MakeBakeInput(empty, true)), nullptr);
    // The stop is requested before the bake begins, so the result does not depend on timing.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(BakeMeshShape(MakeBakeInput(*Slab(0.0f), false), stop.get_token()), nullptr);
}

TEST(MeshBakeTest, LargeHullIsReduced) {
    // A finely cut sphere: hundreds of corners.
    Mesh sphere;
    std::vector<glm::vec3> points;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            // The half step keeps every ring off the poles, where all 40 points would coincide;
            // the 1600 points are distinct.
            const float t = 3.14159265f * (static_cast<float>(i) + 0.5f) / 40.0f;
            const float p = 2.0f * 3.14159265f * static_cast<float>(j) / 40.0f;
            points.emplace_back(std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p));
        }
    // No triangles are set: a convex bake needs only the points.
    sphere.SetVertices(points);
    auto baked = BakeMeshShape(MakeBakeInput(sphere, true));
    ASSERT_TRUE(baked);
    EXPECT_LE(static_cast<int>(baked->hullPoints.size()), detail::kMaxHullPoints);
    // The lower bound catches a reduction that meets the limit by throwing away the sphere's form.
    EXPECT_GE(baked->hullPoints.size(), 12u);
}

TEST_F(MeshColliderTest, ConcaveMeshInADynamicBodyIsAClearError) {
    struct Case {
        const char* name;
        // A plain function pointer, so the cases cannot capture and get the scene and the car as
        // arguments.
        void (*setUp)(Scene&, GameObject& car);
        bool keptOut = false;  // registered, but left out of the world (see Collider::error)
    };
    const Case cases[] = {
        {"body added to a concave mesh collider",
         [](Scene&, GameObject& car) {
             car.AddComponent<MeshCollider>().SetSharedMesh(Slab(0.0f));
             car.AddComponent<Rigidbody>();
         }},
        {"concave mesh given to a collider of a body",
         [](Scene&, GameObject& car) {
             car.AddComponent<Rigidbody>();
             car.AddComponent<MeshCollider>().SetSharedMesh(Slab(0.0f));
         }},
        {"convex turned off in a body",
         [](Scene&, GameObject& car) {
             car.AddComponent<Rigidbody>();
             MeshCollider& c = car.AddComponent<MeshCollider>();
             // Convex comes first so that the mesh is accepted in a body; the error is then due to
             // the last call alone.
             c.SetConvex(true);
             c.SetSharedMesh(Slab(0.0f));
             c.SetConvex(false);
         }},
        {"kinematic body made dynamic",
         [](Scene& scene, GameObject& car) {
             car.AddComponent<Rigidbody>().isKinematic = true;
             car.AddComponent<MeshCollider>().SetSharedMesh(Slab(0.0f));
             scene.StepPhysics();  // fine while kinematic
             car.GetComponent<Rigidbody>()->isKinematic = false;
             scene.StepPhysics();
         },
         true},
        {"kinematic body made dynamic, then a ray cast before the step",
         [](Scene& scene, GameObject& car) {
             car.AddComponent<Rigidbody>().isKinematic = true;
             car.AddComponent<MeshCollider>().SetSharedMesh(Slab(0.0f));
             scene.StepPhysics();
             car.GetComponent<Rigidbody>()->isKinematic = false;
             RaycastHit hit;
             PhysicsWorld::Of(scene).Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit);
             scene.StepPhysics();  // the query took the change up; the step still tells of it
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& car = scene.CreateObject("Car");
        try {
            c.setUp(scene, car);
            // Records the failure without leaving the loop, so the car is still destroyed below.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            // The message has to name the object, so that the user can find it in a scene.
            EXPECT_NE(std::string(e.what()).find("'Car'"), std::string::npos) << e.what();
            if (c.keptOut) {
                EXPECT_EQ(car.GetComponent<MeshCollider>()->error(), e.what());
            }
        }
        // Outside the try block: an error thrown again by these steps, with the faulty car still
        // present, would fail the test.
        StepPhysics(2);  // and the world carries on
        DestroyNow({&car});
    }
}

TEST_F(MeshColliderTest, NewShapeOnABodyAtRestIsNoNewImpact) {
    Floor(0.0f);
    GameObject& car = scene.CreateObject("Car");
    car.transform().SetPosition({0.0f, 3.0f, 0.0f});
    MeshCollider& c = car.AddComponent<MeshCollider>();
    // Must come before the body is added, since a concave mesh there would throw.
    c.SetConvex(true);
    c.SetSharedMesh(Slab(0.5f));  // 10 x 1 x 10, from y = -0.5 to 0.5 in its own space
    EventLog& log = car.AddComponent<EventLog>();
    Body(car);
    StepPhysics(150);
    // The slab reaches 0.5 below its origin, so on a floor at 0 the car rests at y = 0.5.
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.03f);
    ASSERT_EQ(log.collisions.size(), 1u);

    // What the deformer does after every dent: the same body, freshly baked.
    for (int i = 0; i < 3; ++i) {
        const auto mesh = Slab(0.5f);
        // The hull flag has to match the collider's convex setting, or this bake would not be the
        // one used.
        c.SetSharedMesh(mesh, BakeMeshShape(MakeBakeInput(*mesh, true)));
        StepFrames(2);
    }
    EXPECT_EQ(log.collisions.size(), 1u) << "it never left the floor";
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace engine::testing
