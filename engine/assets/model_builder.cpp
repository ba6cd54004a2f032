/*
 * Creates a root object, then walks the model's nodes with an explicit stack of node index and
 * parent object, giving each its placement and, if it has a mesh, its components. Parents are held
 * by address, so objects must not move in memory while others are created.
 */
#include "engine/assets/model_builder.h"

#include <utility>
#include <vector>

#include "engine/mesh/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

GameObject& BuildModel(Scene& scene, const GltfModel& model, GameObject* parent, std::string name) {
    GameObject& root = scene.CreateObject(std::move(name), parent);
    // Parents before children, without recursion: the loader bounds the depth, but a wide
    // model should not cost stack either.
    std::vector<std::pair<int, GameObject*>> pending;
    // Pushed in reverse because the stack pops from the back: roots 0, 1, 2 are created in that
    // order.
    for (auto it = model.roots.rbegin(); it != model.roots.rend(); ++it)
        pending.emplace_back(*it, &root);
    while (!pending.empty()) {
        const auto [index, under] = pending.back();
        pending.pop_back();
        const GltfNode& node = model.nodes.at(static_cast<std::size_t>(index));
        GameObject& object = scene.CreateObject(
            node.name.empty() ? "Node " + std::to_string(index) : node.name, under);
        Transform& t = object.transform();
        t.SetLocalPosition(node.translation);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            const GltfMesh& mesh = model.meshes.at(static_cast<std::size_t>(node.mesh));
            object.AddComponent<MeshFilter>().SetSharedMesh(mesh.mesh);
            MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
            // A missing material still adds a null entry, so positions in the renderer's list keep
            // matching those in mesh.materials.
            for (const int material : mesh.materials)
                renderer.materials.push_back(
                    material >= 0 ? model.materials.at(static_cast<std::size_t>(material))
                                  : nullptr);
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            pending.emplace_back(*it, &object);
    }
    return root;
}

}  // namespace engine
