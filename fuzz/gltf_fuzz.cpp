// libFuzzer target: the bytes of one glTF model file (.gltf JSON or .glb, told apart by the
// loader) fed to LoadGltf as "assets/models/fuzz.gltf". The files a model names (buffers,
// images) are served from a copy in memory of the real assets/ folder, found the way the
// asset library finds them, so a mutated seed still reaches its .bin and its textures; data:
// URIs need no files at all.
//
// Every input must end in a model or a LoadError. Anything else (another exception, a crash,
// a sanitizer report, a hang, a leak) is a finding. A model that loads must also hold what its
// header promises: indices within the vertices, nodes forming a forest within the depth limit,
// indices of meshes and materials in range, finite positions.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset_library.h"
#include "engine/assets/gltf_model.h"
#include "engine/core/load_error.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "assets/models/fuzz.gltf";
// Larger files are left out of the copy: a seed should not need them, and memory is limited.
constexpr std::uintmax_t kMaxCopiedBytes = std::uintmax_t{16} << 20;

// The real assets, by data path ("assets/models/car.bin").
std::map<std::string, std::vector<std::uint8_t>>& Files() {
    static std::map<std::string, std::vector<std::uint8_t>> files;
    return files;
}

void LoadAssets() {
    const fs::path source = fs::path(GARAGE_SOURCE_DIR);
    std::error_code error;
    if (!fs::is_directory(source / "assets", error)) return;
    for (auto it = fs::recursive_directory_iterator(source / "assets", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || it->file_size(error) > kMaxCopiedBytes) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        Files()[it->path().lexically_relative(source).generic_string()] = std::move(bytes);
    }
}

std::vector<std::uint8_t> ReadNamed(const std::string& uri) {
    const std::string path = engine::AssetLibrary::JoinRelative(kFile, uri);
    const auto it = Files().find(path);
    if (it == Files().end()) throw engine::LoadError(path, "", "file not found");
    return it->second;
}

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "gltf_fuzz: the loaded model is broken: %s\n", what.c_str());
    std::abort();
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What LoadGltf promises of a model it returns.
void CheckModel(const engine::GltfModel& model) {
    const int nodes = static_cast<int>(model.nodes.size());
    const int meshes = static_cast<int>(model.meshes.size());
    const int materials = static_cast<int>(model.materials.size());
    for (int i = 0; i < nodes; ++i) {
        const engine::GltfNode& node = model.nodes[static_cast<std::size_t>(i)];
        const std::string place = "node " + std::to_string(i);
        if (node.parent < -1 || node.parent >= nodes) Broken(place + ": parent out of range");
        if (node.mesh < -1 || node.mesh >= meshes) Broken(place + ": mesh out of range");
        for (int child : node.children)
            if (child < 0 || child >= nodes ||
                model.nodes[static_cast<std::size_t>(child)].parent != i)
                Broken(place + ": child " + std::to_string(child) + " is not its child");
        if (!Finite(node.translation) || !Finite(node.scale))
            Broken(place + ": placement not finite");
        // Following parents ends within the depth limit (so never loops).
        int depth = 1;
        for (int at = node.parent; at >= 0; at = model.nodes[static_cast<std::size_t>(at)].parent)
            if (++depth > engine::GltfLimits::kMaxNodeDepth) Broken(place + ": nested too deep");
    }
    for (int root : model.roots)
        if (root < 0 || root >= nodes || model.nodes[static_cast<std::size_t>(root)].parent != -1)
            Broken("root " + std::to_string(root) + " is not a root node");

    std::int64_t vertices = 0, indices = 0;
    for (int m = 0; m < meshes; ++m) {
        const engine::GltfMesh& gm = model.meshes[static_cast<std::size_t>(m)];
        const std::string place = "mesh " + std::to_string(m);
        if (!gm.mesh) Broken(place + ": no mesh");
        const engine::Mesh& mesh = *gm.mesh;
        const std::size_t count = mesh.vertices().size();
        vertices += static_cast<std::int64_t>(count);
        indices += static_cast<std::int64_t>(mesh.triangles().size());
        for (const glm::vec3& v : mesh.vertices())
            if (!Finite(v)) Broken(place + ": a position is not finite");
        if (!mesh.normals().empty() && mesh.normals().size() != count)
            Broken(place + ": normals do not match the vertices");
        if (!mesh.uv().empty() && mesh.uv().size() != count)
            Broken(place + ": uvs do not match the vertices");
        if (static_cast<int>(gm.materials.size()) != mesh.subMeshCount())
            Broken(place + ": one material per sub-mesh expected");
        for (int material : gm.materials)
            if (material < -1 || material >= materials) Broken(place + ": material out of range");
        const std::size_t total = mesh.triangles().size();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const engine::SubMeshDescriptor& run = mesh.GetSubMesh(s);
            if (run.indexStart < 0 || run.indexCount < 0 || run.indexCount % 3 != 0 ||
                static_cast<std::size_t>(run.indexStart) +
                        static_cast<std::size_t>(run.indexCount) >
                    total)
                Broken(place + " sub-mesh " + std::to_string(s) + ": run outside the indices");
            for (int k = 0; k < run.indexCount; ++k) {
                const std::int64_t index =
                    std::int64_t{mesh.triangles()[static_cast<std::size_t>(run.indexStart + k)]} +
                    run.baseVertex;
                if (index < 0 || index >= static_cast<std::int64_t>(count))
                    Broken(place + " sub-mesh " + std::to_string(s) + ": index past the vertices");
            }
        }
    }
    if (vertices > engine::GltfLimits::kMaxVertices) Broken("more vertices than the limit");
    if (indices > engine::GltfLimits::kMaxIndices) Broken("more indices than the limit");

    for (int i = 0; i < materials; ++i) {
        const auto& material = model.materials[static_cast<std::size_t>(i)];
        if (!material) Broken("material " + std::to_string(i) + ": none");
        if (const auto& texture = material->baseColorTexture;
            texture && static_cast<std::size_t>(texture->width()) *
                               static_cast<std::size_t>(texture->height()) !=
                           texture->pixels().size())
            Broken("material " + std::to_string(i) + ": texture size does not match its pixels");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const engine::GltfModel model =
            engine::LoadGltf(std::span<const std::uint8_t>(data, size), kFile, ReadNamed);
        CheckModel(model);
    } catch (const engine::LoadError&) {
        // Refused: what the loader does with bad bytes.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gltf_fuzz: LoadGltf threw something other than LoadError: %s\n",
                     e.what());
        std::abort();
    }
    return 0;
}
