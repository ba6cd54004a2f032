#pragma once
// A scene with a physics world and the pieces most physics tests need: a floor, boxes and balls,
// and a listener that writes down every physics event its object hears.

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/game_object.h"
#include "tests/support/scene_fixture.h"

namespace engine::testing {

using Log = std::vector<std::string>;

/// The 8 corners of the box from `lo` to `hi`: the bottom face, then the top, in the order
/// BoxMesh's triangles name them.
inline std::array<glm::vec3, 8> BoxCorners(const glm::vec3& lo, const glm::vec3& hi) {
    return {{{lo.x, lo.y, lo.z},
             {hi.x, lo.y, lo.z},
             {hi.x, lo.y, hi.z},
             {lo.x, lo.y, hi.z},
             {lo.x, hi.y, lo.z},
             {hi.x, hi.y, lo.z},
             {hi.x, hi.y, hi.z},
             {lo.x, hi.y, hi.z}}};
}

/// A closed box mesh of 8 shared corners (see BoxCorners) and 12 triangles facing out.
inline std::shared_ptr<Mesh> BoxMesh(const std::array<glm::vec3, 8>& corners) {
    auto mesh = std::make_shared<Mesh>();
    const std::uint32_t i[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                               1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    mesh->SetVertices(corners);
    mesh->SetTriangles(i);
    return mesh;
}

/// A 10 x 10 slab, 1 thick, whose top face is at y = `top`.
inline std::shared_ptr<Mesh> SlabMesh(float top) {
    return BoxMesh(BoxCorners({-5.0f, top - 1.0f, -5.0f}, {5.0f, top, 5.0f}));
}

/// Writes down what its object hears: "enter Gate", "exit Gate", "hit Floor".
class EventLog : public Component {
public:
    std::vector<std::string> log;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override {
        log.push_back("enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        log.push_back("exit " + other.gameObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("hit " + (c.gameObject ? c.gameObject->name() : std::string("?")));
        collisions.push_back(c);
    }
};

class PhysicsTest : public SceneFixture {
protected:
    PhysicsWorld& world() { return PhysicsWorld::Of(scene); }

    /// A static slab whose top face is at y = `top`.
    GameObject& Floor(float top = 0.0f, const char* name = "Floor") {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition({0.0f, top - 0.5f, 0.0f});
        o.AddComponent<BoxCollider>().size = {40.0f, 1.0f, 40.0f};
        return o;
    }

    GameObject& Box(const char* name, const glm::vec3& position,
                    const glm::vec3& size = glm::vec3(1.0f)) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    GameObject& Ball(const char* name, const glm::vec3& position, float radius = 0.25f) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().radius = radius;
        return o;
    }

    /// A box trigger volume with a listener.
    GameObject& Gate(const char* name, const glm::vec3& position, const glm::vec3& size) {
        GameObject& o = Box(name, position, size);
        o.GetComponent<BoxCollider>()->isTrigger = true;
        o.AddComponent<EventLog>();
        return o;
    }

    static Rigidbody& Body(GameObject& o, bool gravity = true) {
        Rigidbody& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = gravity;
        return rb;
    }

    /// Destroys `objects` and frees them at once: the next case of a table starts clean.
    void DestroyNow(std::initializer_list<GameObject*> objects) {
        for (GameObject* o : objects) scene.Destroy(o);
        scene.FlushDestroyed();
    }

    static std::vector<std::string>& LogOf(GameObject& o) {
        return o.GetComponent<EventLog>()->log;
    }
};

}  // namespace engine::testing
