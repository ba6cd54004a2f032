// Re-configuring everything while bodies touch and sit in triggers: nothing may dangle (the
// sanitizer build watches), and every trigger pair keeps alternating enter, leave, enter...

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/random.h"
#include "engine/mesh/mesh.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using ChurnTest = PhysicsTest;

// A closed solid of four triangles with one corner at the origin and three edges of length `size`
// along the axes. Each call returns a new mesh, which lets the churn swap one shape for another
// while it is in use.
std::shared_ptr<Mesh> Tetrahedron(float size) {
    auto mesh = std::make_shared<Mesh>();
    const glm::vec3 v[] = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {0, 0, size}};
    const std::uint32_t i[] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    mesh->SetVertices(v);
    mesh->SetTriangles(i);
    return mesh;
}

// Enter and leave must alternate per other collider, starting with an enter.
void ExpectAlternating(const Log& log) {
    // A name not seen before starts as false, meaning outside, so a first line that is an exit
    // fails. Entries are kept by name, so the colliders that meet the trigger need distinct names.
    std::map<std::string, bool> inside;
    for (const std::string& line : log) {
        const bool enter = line.rfind("enter ", 0) == 0;
        const std::string who = line.substr(enter ? 6 : 5);
        // An enter is right only when outside and an exit only when inside. With "enter Left",
        // "enter Left" the second line finds true against true and fails.
        EXPECT_NE(inside[who], enter) << line;
        inside[who] = enter;
    }
}

TEST_F(ChurnTest, ReconfiguringWhileTouchingLeavesNothingStale) {
    // A fixed seed makes the sequence of changes the same on every run, so a failure can be
    // repeated.
    random::Seed(7);
    Floor(0.0f);
    GameObject& zone = Gate("Zone", {0.0f, 1.0f, 0.0f}, {6.0f, 2.0f, 6.0f});
    GameObject& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({0.0f, 0.6f, 0.0f});
    Rigidbody& rb = Body(cart);
    GameObject& left = Box("Left", {-1.0f, 0.6f, 0.0f}, glm::vec3(0.5f));
    GameObject& right = Ball("Right", {1.0f, 0.6f, 0.0f}, 0.3f);
    GameObject& hull = scene.CreateObject("Hull", &cart);
    MeshCollider& hullCollider = hull.AddComponent<MeshCollider>();
    hullCollider.SetConvex(true);
    hullCollider.SetSharedMesh(Tetrahedron(0.5f));
    left.transform().SetParent(&cart.transform());
    right.transform().SetParent(&cart.transform());
    // Has no body of its own: it is a plain collider while on its own and becomes a part of the
    // cart's body while parented to it.
    GameObject& loose = Box("Loose", {2.0f, 0.5f, 2.0f}, glm::vec3(0.4f));

    for (int step = 0; step < 600; ++step) {
        switch (random::Range(0, 12)) {
            case 0:
                left.GetComponent<Collider>()->SetEnabled(
                    !left.GetComponent<Collider>()->enabled());
                break;
            case 1:
                // Assigned as a plain field, like isKinematic below, so the world has to notice
                // the change by itself when it next steps.
                right.GetComponent<Collider>()->isTrigger =
                    !right.GetComponent<Collider>()->isTrigger;
                break;
            case 2:
                rb.SetEnabled(!rb.enabled());
                break;
            case 3:
                rb.isKinematic = !rb.isKinematic;
                break;
            case 4:
                right.transform().SetLocalScale(glm::vec3(random::Range(0.5f, 1.5f)));
                break;
            case 5:
                loose.transform().SetParent(loose.transform().parent() ? nullptr
                                                                       : &cart.transform());
                break;
            case 6:
                cart.SetLayer(cart.layer() == 0 ? 4 : 0);
                break;
            case 7:
                // Flips whether layers 0 and 4 meet, the two layers that the cart is switched
                // between above.
                world().IgnoreLayerCollision(0, 4, !world().GetIgnoreLayerCollision(0, 4));
                break;
            case 8:
                // The test keeps no pointer to the mesh being replaced, so anything that still
                // refers to its data after the swap may be left dangling.
                hullCollider.SetSharedMesh(Tetrahedron(random::Range(0.3f, 0.8f)));
                break;
            case 9:
                hull.SetActive(!hull.activeSelf());
                break;
            case 10: {
                // Its listener stays on: it must hear every leave of the collider going off.
                Collider& c = *zone.GetComponent<Collider>();
                c.SetEnabled(!c.enabled());
                break;
            }
            case 11:
                rb.AddForce({0.0f, 300.0f, 0.0f});
                break;
        }
        if (step % 50 == 0)
            cart.transform().SetPosition({0.0f, 0.6f, 0.0f});  // keep it near the zone
        StepPhysics();
        // The result is not used. The query runs right after the changes and includes triggers, so
        // it walks through whatever the world still holds near the cart and would touch a stale
        // entry.
        world().OverlapSphere(cart.transform().position(), 1.0f, kAllLayers,
                              QueryTriggers::Collide);
    }
    ExpectAlternating(LogOf(zone));
    // An empty log would pass the alternation check, so this makes sure that there was something
    // to check.
    EXPECT_GT(LogOf(zone).size(), 4u) << "the churn did cross the zone's edges";

    // Takes the cart away in whatever state the churn left it; the steps that follow run over what
    // remains and would meet contacts or pairs that still point at it.
    DestroyNow({&cart});
    StepPhysics(3);
}

}  // namespace
}  // namespace engine::testing
