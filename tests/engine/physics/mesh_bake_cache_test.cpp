// Shared mesh bakes: copies of a template bake their mesh once, a written mesh bakes anew, a
// dead mesh leaves the cache, and a copy made in play waits for a bake on another thread and
// then collides.

#include "engine/physics/mesh_bake_cache.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/physics/baked_mesh_shape.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

std::shared_ptr<Mesh> FlatSlab() { return SlabMesh(0.0f); }

class MeshBakeCacheTest : public PhysicsTest {
protected:
    MeshBakeCache& cache = MeshBakeCache::Shared();
    std::uint64_t bakesBefore = cache.bakesStarted();
    std::uint64_t Bakes() const { return cache.bakesStarted() - bakesBefore; }

    /// A template of a ground slab with a mesh collider, its mesh baked by the template.
    GameObject& Ground(const std::shared_ptr<Mesh>& mesh, bool convex) {
        GameObject& tpl = scene.CreateTemplate("Ground");
        MeshCollider& collider = tpl.AddComponent<MeshCollider>();
        collider.SetConvex(convex);
        collider.SetSharedMesh(mesh);
        return tpl;
    }
    static MeshCollider& ColliderOf(GameObject& o) { return *o.GetComponent<MeshCollider>(); }
};

TEST_F(MeshBakeCacheTest, CopiesOfATemplateShareOneBakeWhenTheyGoLive) {
    // However the copies come, the template's bake is theirs at once.
    struct Case {
        const char* when;
        int framesBefore;
        bool replay;
    };
    const Case cases[] = {
        {"before the first frame", 0, false}, {"in play", 1, false}, {"in a replay", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        scene.SetBackgroundWorkInFrame(c.replay);
        StepFrames(c.framesBefore);
        for (const bool convex : {false, true}) {
            bakesBefore = cache.bakesStarted();
            GameObject& tpl = Ground(FlatSlab(), convex);
            GameObject& a = scene.Instantiate(tpl);
            GameObject& b = scene.Instantiate(tpl);
            StepPhysics();
            EXPECT_EQ(Bakes(), 1u) << "convex " << convex;
            EXPECT_FALSE(ColliderOf(a).waitingForShape());
            ASSERT_NE(ColliderOf(a).bakedShape(), nullptr);
            EXPECT_EQ(ColliderOf(a).bakedShape(), ColliderOf(b).bakedShape());
            EXPECT_EQ(ColliderOf(a).bakedShape(), ColliderOf(tpl).bakedShape());
            DestroyNow({&a, &b, &tpl});
        }
    }
}

TEST_F(MeshBakeCacheTest, AWrittenMeshBakesAnewAndAnUnchangedOneDoesNot) {
    const std::shared_ptr<Mesh> mesh = FlatSlab();
    GameObject& tpl = Ground(mesh, true);
    MeshCollider& collider = ColliderOf(tpl);
    const std::shared_ptr<const BakedMeshShape> first = collider.bakedShape();
    collider.SetSharedMesh(mesh);
    EXPECT_EQ(Bakes(), 1u) << "the same version is the same bake";
    EXPECT_EQ(collider.bakedShape(), first);

    std::vector<glm::vec3> taller = mesh->vertices();
    for (glm::vec3& v : taller) v.y *= 2.0f;
    mesh->SetVertices(taller);
    collider.SetSharedMesh(mesh);
    EXPECT_EQ(Bakes(), 2u);
    ASSERT_NE(collider.bakedShape(), first);
    EXPECT_EQ(collider.bakedShape()->meshVersion, mesh->version());
    // The other convexity is a bake of its own.
    collider.SetConvex(false);
    EXPECT_EQ(Bakes(), 3u);
    EXPECT_FALSE(collider.bakedShape()->convex);
}

TEST_F(MeshBakeCacheTest, ADeadMeshLeavesTheCacheAndFreesItsBake) {
    const std::size_t entries = cache.size();
    std::weak_ptr<const BakedMeshShape> baked;
    {
        GameObject& tpl = Ground(FlatSlab(), true);
        baked = ColliderOf(tpl).bakedShape();
        EXPECT_EQ(cache.size(), entries + 1);
        DestroyNow({&tpl});  // the collider held the last reference to the mesh
    }
    EXPECT_EQ(cache.size(), entries);
    EXPECT_TRUE(baked.expired());
}

TEST_F(MeshBakeCacheTest, CopiesMadeInPlayWaitForOneBakeThenCollide) {
    // The copies' bake is held up until they have been looked at.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    cache.beforeBackgroundBake = [released] { released.wait(); };
    struct Unhook {
        MeshBakeCache& cache;
        std::promise<void>& release;
        ~Unhook() {
            cache.beforeBackgroundBake = nullptr;
            try {
                release.set_value();
            } catch (const std::future_error&) {  // released already
            }
        }
    } unhook{cache, release};
    StepFrames(1);
    const std::shared_ptr<Mesh> mesh = FlatSlab();
    GameObject& tpl = Ground(mesh, false);
    // A write after the template's bake: the copies find no bake of this version.
    mesh->SetVertices(std::vector<glm::vec3>(mesh->vertices()));
    GameObject& a = scene.Instantiate(tpl);
    GameObject& b = scene.Instantiate(tpl);
    EXPECT_EQ(Bakes(), 2u) << "the template's, and one for both copies";
    for (GameObject* copy : {&a, &b}) {
        EXPECT_TRUE(ColliderOf(*copy).waitingForShape());
        EXPECT_EQ(ColliderOf(*copy).bakedShape(), nullptr);
    }
    StepPhysics();
    EXPECT_TRUE(ColliderOf(a).waitingForShape()) << "no shape before the bake is done";
    RaycastHit hit;
    EXPECT_FALSE(world().Raycast({0.3f, 10.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, hit))
        << "a waiting collider takes no part";
    release.set_value();
    // The copies' bake, waited for rather than baked again.
    const std::shared_ptr<const BakedMeshShape> shape = cache.Get(mesh, false);
    EXPECT_EQ(Bakes(), 2u);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->meshVersion, mesh->version());

    DestroyNow({&b});
    GameObject& ball = Ball("Ball", {0.3f, 3.0f, 0.2f});
    Body(ball);
    StepPhysics(100);
    EXPECT_FALSE(ColliderOf(a).waitingForShape());
    EXPECT_EQ(ColliderOf(a).bakedShape(), shape) << "handed over between steps";
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f) << "rests on the copy";
}

}  // namespace
}  // namespace engine::testing
