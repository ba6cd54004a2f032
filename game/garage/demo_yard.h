#pragma once
// A small yard built in code, to play with what exists until levels come from scene data: a
// parking bay in front of a garage building, a car whose body dents (MeshDeformer over a
// welded mesh of a few thousand vertices, with a concave mesh collider that follows the dents),
// a sun, a follow camera and the controls that throw balls at the car (DemoYardControls).
// Main thread.

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "game/deform/mesh_deformer.h"
#include "game/garage/demo_yard_controls.h"

namespace engine {
class Scene;
}

namespace garage {

/// The parts of the yard that a caller may want to reach.
struct DemoYard {
    engine::Ref<engine::GameObject> car;   ///< the car's root object (body and wheels below it)
    engine::Ref<engine::GameObject> body;  ///< the dentable body
    engine::Ref<MeshDeformer::MeshDeformer> deformer;
    engine::Ref<engine::Camera> camera;
    engine::Ref<DemoYardControls> controls;
};

/// Builds the yard into `scene` at the world origin (ground top at y = 0, the car facing +z,
/// the camera in front of it on its left). Adds the scene's physics world if it has none.
DemoYard BuildDemoYard(engine::Scene& scene);

}  // namespace garage
