#pragma once
// A glTF 2.0 model read from a .gltf (JSON, with its buffers in files of their own or in data:
// URIs) or a .glb file: the node hierarchy with each node's local placement, the meshes (one
// sub-mesh per primitive, with positions, normals, uvs and indices), and the materials (base
// colour and base-colour PNG texture).
//
// A model file is outside input. LoadGltf checks everything before it builds anything and
// refuses the first fault with a LoadError naming the file and the place ("accessor 3",
// "bufferView 1", "node 4", "mesh 0 primitive 1"): a damaged or truncated file, indices beyond
// the vertices, accessors past their buffer view, views past their buffer, buffers shorter than
// they declare, a node that is its own ancestor or has two parents, positions that are not
// finite numbers, components of the wrong type, files outside the data folder (the reader
// refuses those). It never crashes or hangs, whatever the bytes; what it builds is bounded by
// GltfLimits. Not supported (refused with a message saying so): primitives other than
// triangles, sparse accessors, accessors without a buffer view, required extensions, images
// other than PNG, texture coordinate sets other than TEXCOORD_0. Skins, animations, cameras,
// morph targets and samplers are ignored.
//
// Main thread only (the PNG decoder keeps its error text in a global).

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

/// What one model may hold; more is refused, so that a small file cannot make a huge model.
struct GltfLimits {
    static constexpr std::int64_t kMaxVertices = std::int64_t{1} << 22;     ///< all meshes together
    static constexpr std::int64_t kMaxIndices = std::int64_t{3} << 23;      ///< all meshes together
    static constexpr int kMaxNodeDepth = 100;                               ///< the root is depth 1
    static constexpr std::int64_t kMaxImageTexels = std::int64_t{1} << 25;  ///< all images
};

struct GltfNode {
    std::string name;
    int parent = -1;            ///< -1: none
    std::vector<int> children;  ///< in the file's order
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;  ///< index into GltfModel::meshes; -1: none
};

struct GltfMesh {
    std::string name;
    std::shared_ptr<Mesh> mesh;  ///< one sub-mesh per primitive, in order
    /// Per sub-mesh, an index into GltfModel::materials; -1: the primitive names none.
    std::vector<int> materials;
};

struct GltfModel {
    std::vector<GltfNode> nodes;
    /// The nodes of the file's default scene (the first scene when it names none; every node
    /// without a parent when it has no scenes), in order.
    std::vector<int> roots;
    std::vector<GltfMesh> meshes;
    std::vector<std::shared_ptr<Material>> materials;

    /// Index of the first node / mesh / material of that name, or -1.
    int FindNode(std::string_view name) const;
    int FindMesh(std::string_view name) const;
    int FindMaterial(std::string_view name) const;
};

/// Reads a file the model names (a buffer or an image) by its URI as written in the model,
/// percent-escapes decoded, relative to the model's own folder. Throws LoadError when the file
/// may not be read (outside the data folder) or cannot be.
using GltfFileReader = std::function<std::vector<std::uint8_t>(const std::string& uri)>;

/// Reads a model from the bytes of a .gltf or .glb file (told apart by their first bytes).
/// `file` names it in errors. Throws LoadError.
GltfModel LoadGltf(std::span<const std::uint8_t> bytes, const std::string& file,
                   const GltfFileReader& readFile);

}  // namespace engine
