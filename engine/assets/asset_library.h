#pragma once
// The files a scene names (models, meshes, textures, materials), found below one data folder
// (the folder that holds scenes/ and assets/) and loaded once each.
//
// Paths in scene data are relative to the data folder and '/'-separated
// ("assets/models/car.gltf"). Resolve (engine/core/data_path.h) refuses, with a LoadError,
// absolute paths, paths that leave the folder (after "." and ".." are worked out), and paths
// that leave it through a symbolic link; every load goes through it, and so do the files a
// model names (relative to the model's own folder). Loads are cached by the file they resolve to
// and shared: two objects naming the same mesh or material get the same one (see Material on
// changing a shared one). A load that fails caches nothing and throws LoadError naming the file and
// the place in it.
//
// References into a model: "assets/models/car.gltf#Body" (a mesh by name, or "#0" by number)
// and "assets/models/car.gltf#material:Paint" (a material by name, or "#material:0").
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/gltf_model.h"
#include "engine/mesh/mesh.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

class AssetLibrary {
public:
    /// Largest file read, bytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

    /// `dataRoot`: the folder the paths of scene data start from.
    explicit AssetLibrary(std::filesystem::path dataRoot);

    const std::filesystem::path& root() const { return root_; }

    /// The path in its plain form ("assets/./x/../car.gltf" -> "assets/car.gltf"). Throws
    /// LoadError(path, "", message) for an empty or absolute path, a NUL in it, or one that
    /// leaves the data folder.
    static std::string Normalize(std::string_view path);
    /// `relative` (as a model writes it) from the folder of `file` (a normalized path), in its
    /// plain form; refused as Normalize refuses.
    static std::string JoinRelative(std::string_view file, std::string_view relative);

    /// The file a scene path names, below root(), with links followed. Throws LoadError for an
    /// empty or absolute path, and one that leaves the data folder (by ".." or through a
    /// symbolic link). The file need not exist.
    std::filesystem::path Resolve(std::string_view path) const;
    /// The bytes of the file at a scene path. Throws LoadError: refused as Resolve refuses, not
    /// found, not a regular file, larger than kMaxFileBytes, or unreadable.
    std::string ReadFile(std::string_view path) const;

    /// A glTF model (.gltf or .glb) by its path.
    std::shared_ptr<const GltfModel> Model(std::string_view path);
    /// A mesh of a model: "file.gltf#MeshName" or "file.gltf#0".
    std::shared_ptr<Mesh> MeshAsset(std::string_view ref);
    /// A PNG texture by its path.
    std::shared_ptr<Texture> TextureAsset(std::string_view path);
    /// A material: a material data file (see ParseMaterialJson) by its path, or a model's
    /// material, "file.gltf#material:Name" or "file.gltf#material:0".
    std::shared_ptr<Material> MaterialAsset(std::string_view ref);

    /// The reference this library handed the asset out under (normalized, as a scene would
    /// write it), for writing a scene back; empty for an asset made elsewhere.
    std::string RefOf(const Mesh* mesh) const;
    std::string RefOf(const Texture* texture) const;
    std::string RefOf(const Material* material) const;

    /// Forgets every cached asset (those in use live on with their users).
    void Clear();

private:
    struct Split {
        std::string file;  // normalized
        std::string part;  // after '#', empty when there is none
        bool hasPart = false;
    };
    static Split SplitRef(std::string_view ref);
    std::string CacheKey(const std::string& normalized) const;

    std::filesystem::path root_;
    std::unordered_map<std::string, std::shared_ptr<const GltfModel>> models_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::shared_ptr<Material>> materialFiles_;
    std::map<const void*, std::string> refs_;
};

}  // namespace engine
