// Template copies carry every physics setting: the copy behaves like the template would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/trigger_events.h"
#include "engine/reflect/type_registry.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using TemplateCopyTest = PhysicsTest;

// Changes every registered value field of `c` away from its default.
void SetAllFields(Component& c) {
    // Counts the readable fields so that each float gets its own step, 0.25 for the first field,
    // 0.5 for the second and so on. Two fields with equal defaults then end up different, and a
    // copy that mixes them up is noticed.
    int n = 0;
    for (const FieldInfo& f : c.type().fields()) {
        if (!f.get) continue;
        ++n;
        const Value v = f.get(c);
        // Ints step within 0 to 2, so 0 becomes 1 and 2 becomes 0. A value of a kind not listed
        // here keeps its default.
        if (std::holds_alternative<bool>(v))
            f.set(c, Value(!std::get<bool>(v)));
        else if (std::holds_alternative<float>(v))
            f.set(c, Value(std::get<float>(v) + 0.25f * static_cast<float>(n)));
        else if (std::holds_alternative<int>(v))
            f.set(c, Value((std::get<int>(v) + 1) % 3));
        else if (std::holds_alternative<glm::vec3>(v))
            f.set(c, Value(std::get<glm::vec3>(v) + glm::vec3(0.5f, 0.25f, static_cast<float>(n))));
    }
}

TEST_F(TemplateCopyTest, CopyHasEverySettingOfTheOriginal) {
    GameObject& prefab = scene.CreateTemplate("Prefab");
    // The order matters: the name checks below pick components by index, with 0 the body, 1 the
    // box, 3 the capsule and 4 the mesh.
    std::vector<Component*> originals = {
        &prefab.AddComponent<Rigidbody>(), &prefab.AddComponent<BoxCollider>(),
        &prefab.AddComponent<SphereCollider>(), &prefab.AddComponent<CapsuleCollider>(),
        &prefab.AddComponent<MeshCollider>()};
    // Done before Instantiate, since a setting the copy missed would otherwise equal the default
    // and go unnoticed.
    for (Component* c : originals) SetAllFields(*c);
    // Every setting a scene gives these components is registered.
    auto names = [](const Component& c) {
        std::vector<std::string> out;
        for (const FieldInfo& f : c.type().fields()) out.push_back(f.name);
        return out;
    };
    // The whole list is compared in registration order, so adding, renaming or moving a field
    // means updating it here.
    EXPECT_EQ(names(*originals[0]),
              (std::vector<std::string>{"mass", "drag", "angularDrag", "useGravity", "isKinematic",
                                        "freezePositionX", "freezePositionY", "freezePositionZ",
                                        "freezeRotationX", "freezeRotationY", "freezeRotationZ"}));
    EXPECT_EQ(names(*originals[1]),
              (std::vector<std::string>{"isTrigger", "center", "friction", "bounciness", "size"}));
    EXPECT_EQ(names(*originals[3]).back(), "axis");
    EXPECT_EQ(names(*originals[4]),
              (std::vector<std::string>{"isTrigger", "center", "friction", "bounciness",
                                        "sharedMesh", "convex"}));

    GameObject& copy = scene.Instantiate(prefab);
    for (Component* original : originals) {
        // Matches by the identity of the type object. The template has one component of each type,
        // so there is one right partner.
        const Component* made = nullptr;
        for (const auto& c : copy.components())
            if (&c->type() == &original->type()) made = c.get();
        // Stops here when the copy lacks the component, because the loop below dereferences it.
        ASSERT_TRUE(made) << original->type().name();
        for (const FieldInfo& f : original->type().fields())
            if (f.get) {
                EXPECT_EQ(f.get(*made), f.get(*original))
                    << original->type().name() << "." << f.name;
            }
    }
}

TEST_F(TemplateCopyTest, CopiedTriggerVolumeReportsToItsBoundOperation) {
    GameObject& prefab = scene.CreateTemplate("GatePrefab");
    BoxCollider& box = prefab.AddComponent<BoxCollider>();
    box.size = {2.0f, 2.0f, 2.0f};
    box.isTrigger = true;
    prefab.AddComponent<TriggerEvents>();
    GameObject& copy = scene.Instantiate(prefab);
    Log heard;
    // The listener is bound on the copy, not on the template. It captures `heard` by reference, so
    // the step must run while that log is in scope.
    copy.GetComponent<TriggerEvents>()->onTriggerEnter.AddListener(
        [&heard](Collider& c) { heard.push_back(c.gameObject().name()); });
    GameObject& ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
    // The ball starts inside the volume and needs a body, since two static colliders raise no
    // trigger events. Without gravity it stays put.
    Body(ball, false);
    StepPhysics();
    EXPECT_EQ(heard, (Log{"Ball"}));
}

}  // namespace
}  // namespace engine::testing
