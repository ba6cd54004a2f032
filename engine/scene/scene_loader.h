#pragma once
// Loads scene data into a Scene: scene files (the level), template files (copied at run time
// by Instantiate) and the data asset files they name. The format is described for level
// designers in scenes/README.md.
//
// Data is outside input. A file is read whole and checked while it is built in a tree that is
// never active (so no component hears anything); only when every object, component, field,
// reference and named file is good does the tree go live. On the first fault the loader throws
// LoadError naming the file and the JSON pointer of the fault, and nothing of that load stays
// in the scene (templates it brought in included).
//
// Paths in data are relative to the data root (see engine/core/data_path.h). Main thread only,
// between frames or from a component's hook.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/json_codec.h"
#include "engine/scene/game_object.h"

namespace engine {

class AssetLibrary;
class Scene;

class SceneLoader {
public:
    /// `root` is the data root of every path. `assets` serves the meshes, materials and models
    /// that data names and must outlive the loader; without one, data naming them is refused.
    SceneLoader(Scene& scene, std::filesystem::path root, AssetLibrary* assets = nullptr);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    /// Loads a scene file ({"objects": [...]}); its objects go live at the scene's root, in
    /// file order. Returns them. Throws LoadError.
    std::vector<GameObject*> LoadScene(std::string_view path);

    /// The root of a template file ({"root": {...}}), loaded on first use and shared after
    /// that while it lives. Throws LoadError.
    GameObject& LoadTemplate(std::string_view path);

    /// Checks a scene, template or data asset file without putting anything live or keeping
    /// anything. Throws LoadError at the first fault.
    void Check(std::string_view path);

    /// The path a loaded template root came from, or empty.
    std::string TemplatePath(const GameObject& root) const;
    /// The path a data asset record was read from, or empty.
    std::string DataAssetPath(const void* record) const;

    /// Deepest nesting of objects a file may have.
    static constexpr int kMaxDepth = 128;
    /// Longest chain of template files each naming the next (the nesting limit holds within one
    /// file only).
    static constexpr int kMaxTemplateChain = 32;

private:
    class FileLoad;
    struct DataAssetEntry {
        std::string typeName;
        std::shared_ptr<const void> record;
    };

    std::vector<GameObject*> LoadSceneFile(std::string_view path, bool goLive);
    GameObject& LoadTemplateFrom(std::string_view path, FileLoad* from);
    std::shared_ptr<const void> ReadDataAsset(
        std::string_view path, std::string_view typeName,
        const std::function<std::shared_ptr<const void>(const Json&)>& read, FileLoad& from);
    static Json DataAssetFields(const Json& doc, FileLoad& file, std::string_view typeName);
    // Undoes what a failed (or only checked) load added to the caches.
    void Rollback(FileLoad& file);
    void Discard(GameObject& root);

    Scene& scene_;
    AssetLibrary* assets_;
    std::filesystem::path root_;
    std::map<std::string, Ref<GameObject>> templates_;  // by path as written
    std::map<std::string, DataAssetEntry> dataAssets_;
    std::vector<std::string> loading_;  // templates being loaded, to catch cycles
};

/// Parses JSON text (comments not allowed, nesting bounded by kMaxJsonDepth). Throws
/// LoadError(file, "", ...) naming the line and column of a syntax error or of nesting too deep.
Json ParseJson(std::string_view bytes, const std::string& file);
/// Reads a whole data file as JSON; throws LoadError.
Json ReadJsonFile(const std::filesystem::path& root, std::string_view path);

/// What a reference to `object` means for a field of `target`'s kind: the object itself, or the
/// index-th of its components of that kind. Throws DataError naming `named` when there is none.
Object* PickRefTarget(GameObject& object, const RefTarget& target, std::size_t index,
                      std::string_view named);

}  // namespace engine
