/*
 * Assembles the scene from primitive meshes in a fixed order: ground, garage, car, then sun,
 * camera and controls. The car comes before the camera and the controls because the follow camera
 * targets its root and the controls are given its body and deformer. AddShape makes each visible
 * piece, and AddSolidBox adds a box collider where balls must bounce. The handles gathered in
 * DemoYard on the way are what the caller gets back.
 */
#include "game/garage/demo_yard.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/camera/follow_camera.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/primitives.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace garage {
namespace {

namespace prim = engine::primitives;

constexpr glm::vec4 kAsphalt{0.34f, 0.35f, 0.37f, 1.0f};
constexpr glm::vec4 kPaintLine{0.92f, 0.92f, 0.88f, 1.0f};
constexpr glm::vec4 kCarPaint{0.78f, 0.12f, 0.10f, 1.0f};
constexpr glm::vec4 kGlass{0.10f, 0.14f, 0.20f, 1.0f};
constexpr glm::vec4 kRubber{0.08f, 0.08f, 0.09f, 1.0f};
constexpr glm::vec4 kWall{0.80f, 0.74f, 0.62f, 1.0f};
constexpr glm::vec4 kRoof{0.45f, 0.18f, 0.14f, 1.0f};
constexpr glm::vec4 kDoor{0.42f, 0.46f, 0.50f, 1.0f};

// Without a parent the local position is also the world position. The mesh is shared, not copied,
// so one mesh can serve several objects, as the bay lines, tyres and wheels do. The shape gets no
// collider here; balls pass through it unless the caller adds one.
engine::GameObject& AddShape(engine::Scene& scene, const char* name,
                             std::shared_ptr<engine::Mesh> mesh, const glm::vec3& position,
                             const glm::vec4& color, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = scene.CreateObject(name, parent);
    object.transform().SetLocalPosition(position);
    object.AddComponent<engine::MeshFilter>().SetSharedMesh(std::move(mesh));
    object.AddComponent<engine::MeshRenderer>().color = color;
    return object;
}

// A box that is also solid, so that balls bounce off it.
engine::GameObject& AddSolidBox(engine::Scene& scene, const char* name, const glm::vec3& size,
                                const glm::vec3& position, const glm::vec4& color) {
    engine::GameObject& object = AddShape(scene, name, prim::MakeBox(size), position, color);
    object.AddComponent<engine::BoxCollider>().size = size;
    return object;
}

void BuildGround(engine::Scene& scene) {
    // One unit thick and centred at -0.5, so its top lies exactly at y = 0, the height that
    // everything else is placed from.
    AddSolidBox(scene, "Ground", {80.0f, 1.0f, 80.0f}, {0.0f, -0.5f, 0.0f}, kAsphalt);
    // Three parking bays side by side, open towards the camera; the car stands in the middle one.
    const std::shared_ptr<engine::Mesh> side = prim::MakeBox({0.12f, 0.02f, 5.6f});
    // The lines fall at x = -4.8, -1.6, 1.6 and 4.8, which makes each bay 3.2 wide and centres the
    // middle one on the car at x = 0. Being 0.02 thick and centred at 0.01, they rest on the
    // ground.
    for (int i = 0; i < 4; ++i) {
        AddShape(scene, "Bay Line", side, {-4.8f + 3.2f * static_cast<float>(i), 0.01f, 0.3f},
                 kPaintLine)
            .GetComponent<engine::MeshRenderer>()
            ->castShadows = false;
    }
    // Closes the bays at the garage end: z = 3.1 is the side lines' centre 0.3 plus half their
    // length, 2.8. The width 9.72 is three bays of 3.2 plus one line width of 0.12, so it ends
    // flush with the outer lines.
    AddShape(scene, "Bay Line", prim::MakeBox({9.72f, 0.02f, 0.12f}), {0.0f, 0.01f, 3.1f},
             kPaintLine)
        .GetComponent<engine::MeshRenderer>()
        ->castShadows = false;
}

void BuildGarage(engine::Scene& scene) {
    // The front wall is at z = 10.5 - 3.5 = 7. Only this block is solid; the roof, doors and props
    // around it are there to be seen.
    AddSolidBox(scene, "Garage", {14.0f, 4.5f, 7.0f}, {0.0f, 2.25f, 10.5f}, kWall);
    // Its underside is at 4.65 - 0.175 = 4.475, slightly below the wall top at 4.5, so the two
    // overlap instead of leaving a gap.
    AddShape(scene, "Garage Roof", prim::MakeBox({14.6f, 0.35f, 7.6f}), {0.0f, 4.65f, 10.5f},
             kRoof);
    // The doors are centred at x = -4.6, 0 and 4.6. Their outer faces lie at z = 6.98 - 0.05 =
    // 6.93, proud of the wall at 7, so the wall does not cover them.
    for (int i = -1; i <= 1; ++i)
        AddShape(scene, "Garage Door", prim::MakeBox({3.4f, 3.2f, 0.1f}),
                 {4.6f * static_cast<float>(i), 1.6f, 6.98f}, kDoor);
    // Props that give the yard a sense of scale.
    const std::shared_ptr<engine::Mesh> tyre = prim::MakeCylinder(0.36f, 0.24f, 24);
    // Four tyres in the first stack and three in the second. The 0.25 step is a little more than
    // the tyre's height of 0.24, which keeps touching faces apart.
    for (int stack = 0; stack < 2; ++stack)
        for (int i = 0; i < 4 - stack; ++i)
            AddShape(scene, "Tyre", tyre,
                     {-6.2f + 0.8f * static_cast<float>(stack),
                      0.12f + 0.25f * static_cast<float>(i), 5.6f},
                     kRubber);
    const std::shared_ptr<engine::Mesh> barrel = prim::MakeCylinder(0.3f, 0.9f, 20);
    AddShape(scene, "Barrel", barrel, {6.0f, 0.45f, 5.7f}, {0.15f, 0.35f, 0.70f, 1.0f});
    AddShape(scene, "Barrel", barrel, {6.7f, 0.45f, 5.4f}, {0.15f, 0.35f, 0.70f, 1.0f});
}

// The car: a dentable body and four wheels, facing +z.
DemoYard BuildCar(engine::Scene& scene) {
    DemoYard yard;
    engine::GameObject& car = scene.CreateObject("Car");
    constexpr float kRideHeight = 0.62f;  // body centre above the ground
    // The root sits at the body's centre, not on the ground, so child positions are measured from
    // there.
    car.transform().SetPosition({0.0f, kRideHeight, 0.3f});
    yard.car = &car;

    engine::primitives::CarBodyShape shape;  // 1.8 x 0.9 x 4.2 with a cabin, ~3.5k vertices
    const std::shared_ptr<engine::Mesh> bodyMesh = prim::MakeCarBody(shape);
    engine::GameObject& body = AddShape(scene, "Body", bodyMesh, glm::vec3(0.0f), kCarPaint, &car);
    engine::MeshRenderer& paint = *body.GetComponent<engine::MeshRenderer>();
    paint.subMeshColors = {kCarPaint, kGlass};
    paint.specular = 0.6f;
    engine::MeshCollider& collider = body.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(bodyMesh);  // static and concave: it follows the dents
    MeshDeformer::MeshDeformer& deformer = body.AddComponent<MeshDeformer::MeshDeformer>();
    deformer.useThreading = true;
    // A hard throw makes a dent of a hand's width rather than half the bonnet.
    deformer.deformationMagnitudeScale = 0.6f;
    yard.body = &body;
    yard.deformer = &deformer;

    const std::shared_ptr<engine::Mesh> wheel = prim::MakeCylinder(0.36f, 0.26f, 28);
    // The cylinders stand upright along y, as the barrels do; a quarter turn about z lays the axle
    // along x, across the car.
    const glm::quat onItsSide = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    for (const float x : {-0.82f, 0.82f}) {
        for (const float z : {-1.35f, 1.3f}) {
            // The local height 0.36 - 0.62 = -0.26 puts the wheel's centre 0.36 above the ground
            // in the world, which is its radius, so it just touches.
            engine::GameObject& w =
                AddShape(scene, "Wheel", wheel, {x, 0.36f - kRideHeight, z}, kRubber, &car);
            w.transform().SetLocalRotation(onItsSide);
        }
    }
    return yard;
}

}  // namespace

DemoYard BuildDemoYard(engine::Scene& scene) {
    BuildGround(scene);
    BuildGarage(scene);
    DemoYard yard = BuildCar(scene);

    engine::GameObject& sun = scene.CreateObject("Sun");
    // The direction the light travels, not where the sun stands: y is negative, so it shines
    // downwards.
    const glm::vec3 sunTravel = glm::normalize(glm::vec3(-0.75f, -1.0f, 0.25f));
    sun.transform().LookAlong(sunTravel);
    engine::DirectionalLight& light = sun.AddComponent<engine::DirectionalLight>();
    light.intensity = 0.85f;

    engine::GameObject& eye = scene.CreateObject("Main Camera");
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 50.0f;
    engine::FollowCamera& follow = eye.AddComponent<engine::FollowCamera>();
    follow.SetTarget(&yard.car->transform());
    follow.offset = {3.9f, 2.6f, -5.2f};
    follow.lookOffset = {0.0f, 0.2f, 0.0f};
    follow.smoothTime = 0.25f;
    yard.camera = &camera;

    engine::GameObject& controlsObject = scene.CreateObject("Demo Controls");
    DemoYardControls& controls = controlsObject.AddComponent<DemoYardControls>();
    // The controls hold references to objects built above and test each of these for null before
    // using it.
    controls.deformer = yard.deformer;
    controls.body = yard.body;
    controls.camera = &camera;
    controls.followCamera = &follow;
    yard.controls = &controls;
    return yard;
}

}  // namespace garage
