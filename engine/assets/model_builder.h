#pragma once
// Puts a loaded glTF model into a scene as objects: one object per node of the model's scene,
// named after the node ("Node 3" when it has no name), with the node's hierarchy and local
// placement. A node with a mesh gets a MeshFilter sharing the model's mesh and a MeshRenderer
// with the model's materials (shared too; a sub-mesh whose primitive names no material is drawn
// in the renderer's colour). Main thread only.

#include <string>

#include "engine/assets/gltf_model.h"

namespace engine {

class GameObject;
class Scene;

/// Builds the model under `parent` (nullptr: at the root) inside a new object named `name`,
/// which holds the model's root nodes as children and is returned.
GameObject& BuildModel(Scene& scene, const GltfModel& model, GameObject* parent = nullptr,
                       std::string name = "Model");

}  // namespace engine
