/*
 * Turns reference text such as a file path, or a model path with '#' and a part, into shared
 * models, meshes, textures and materials. A request is normalized, resolved to a cache key and
 * looked up; on a miss the file is read, decoded and stored, so later requests get the same object
 * until Clear. Mesh and material parts go through Model, so they share its cached copy. Loading
 * also records each object's address in refs_, which lets RefOf go from a pointer back to its
 * reference text. Bad references throw LoadError.
 */
#include "engine/assets/asset_library.h"

#include "engine/core/data_path.h"
#include "engine/core/load_error.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The span points into `s` without copying, so the string must outlive it; the callers keep theirs
// in a local until decoding is done.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

bool IsAllDigits(std::string_view s) {
    // Nine digits at most: 999999999 still fits an int, so the std::stoi calls behind this check
    // cannot overflow.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Falls back to the index when a name is empty, would look up a different part, or reads as a
// number. With two meshes named Wheel at 1 and 3, where lookup finds 1, the references end in
// "#Wheel" and "#3".
std::string RefName(const std::string& file, const std::string& prefix, const std::string& name,
                    bool nameIsFirst, std::size_t index) {
    return file + "#" + prefix +
           (!name.empty() && nameIsFirst && !IsAllDigits(name) ? name : std::to_string(index));
}

}  // namespace

AssetLibrary::AssetLibrary(std::filesystem::path dataRoot) : root_(std::move(dataRoot)) {}

// Reduces a path to plain steps joined by single slashes: "a/./b//../c.png" becomes "a/c.png". It
// works on the text alone and does not touch the disk.
std::string AssetLibrary::Normalize(std::string_view path) {
    const std::string written(path);
    if (path.empty()) throw LoadError(written, "", "empty file name");
    if (path.find('\0') != std::string_view::npos)
        throw LoadError(written, "", "file name holds a NUL character");
    if (path.front() == '/' || path.front() == '\\')
        throw LoadError(written, "",
                        "absolute paths are not allowed; name files from the data folder");
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view step = path.substr(start, end - start);
        if (step == "..") {
            // Checked at each "..", so "a/../../b" is refused at the second one, whatever follows
            // it.
            if (steps.empty()) throw LoadError(written, "", "path leads out of the data folder");
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        // For the last step `end` is the path's size, so this moves `start` past it and ends the
        // loop.
        start = end + 1;
    }
    // Reached by paths such as "." or "a/..", whose steps cancel out.
    if (steps.empty()) throw LoadError(written, "", "names the data folder, not a file");
    std::string out;
    for (const std::string_view step : steps) {
        if (!out.empty()) out += '/';
        out += step;
    }
    return out;
}

// Resolves a name against the folder of `file`: "../tex/a.png" from "models/car.gltf" gives
// "tex/a.png". A leading slash must be refused before joining, since afterwards it would sit
// mid-path and pass Normalize as an empty step.
std::string AssetLibrary::JoinRelative(std::string_view file, std::string_view relative) {
    if (!relative.empty() && (relative.front() == '/' || relative.front() == '\\'))
        throw LoadError(std::string(relative), "",
                        "absolute paths are not allowed; a model names its files from its own "
                        "folder");
    const std::size_t slash = file.rfind('/');
    const std::string folder =
        slash == std::string_view::npos ? std::string() : std::string(file.substr(0, slash + 1));
    try {
        return Normalize(folder + std::string(relative));
    } catch (const LoadError& e) {
        // Rethrown so that the message names the path as the model wrote it, not the joined one.
        throw LoadError(std::string(relative), "", e.message());
    }
}

std::filesystem::path AssetLibrary::Resolve(std::string_view path) const {
    return ResolveDataPath(root_, path);
}

std::string AssetLibrary::ReadFile(std::string_view path) const {
    return ReadDataFile(root_, path, kMaxFileBytes);
}

std::string AssetLibrary::CacheKey(const std::string& normalized) const {
    return Resolve(normalized).string();
}

AssetLibrary::Split AssetLibrary::SplitRef(std::string_view ref) {
    Split split;
    const std::size_t hash = ref.find('#');
    // Without a '#', `hash` is npos and substr takes the whole text. Only the first '#' splits, so
    // a part may contain more of them.
    split.file = Normalize(ref.substr(0, hash));
    if (hash != std::string_view::npos) {
        split.hasPart = true;
        split.part = std::string(ref.substr(hash + 1));
    }
    return split;
}

std::shared_ptr<const GltfModel> AssetLibrary::Model(std::string_view path) {
    const std::string file = Normalize(path);
    const std::string key = CacheKey(file);
    if (const auto it = models_.find(key); it != models_.end()) return it->second;
    const std::string bytes = ReadFile(file);
    auto model = std::make_shared<const GltfModel>(
        LoadGltf(AsBytes(bytes), file, [&](const std::string& uri) {
            // Files a model refers to are named from the model's own folder, and go through the
            // same path checks and size limit as the model.
            const std::string data = ReadFile(JoinRelative(file, uri));
            return std::vector<std::uint8_t>(data.begin(), data.end());
        }));
    // Only meshes and materials are recorded here, not textures inside the model. The raw
    // addresses stay valid as keys because models_ keeps the model alive.
    for (std::size_t i = 0; i < model->meshes.size(); ++i) {
        const std::string& name = model->meshes[i].name;
        refs_[model->meshes[i].mesh.get()] =
            RefName(file, "", name, model->FindMesh(name) == static_cast<int>(i), i);
    }
    for (std::size_t i = 0; i < model->materials.size(); ++i) {
        const std::string& name = model->materials[i]->name;
        refs_[model->materials[i].get()] =
            RefName(file, "material:", name, model->FindMaterial(name) == static_cast<int>(i), i);
    }
    models_.emplace(key, model);
    return model;
}

std::shared_ptr<Mesh> AssetLibrary::MeshAsset(std::string_view ref) {
    const Split split = SplitRef(ref);
    if (!split.hasPart || split.part.empty())
        throw LoadError(std::string(ref), "",
                        "names no mesh; write the model's path, '#' and the mesh's name, such "
                        "as assets/models/car.gltf#Body");
    const std::shared_ptr<const GltfModel> model = Model(split.file);
    int index = model->FindMesh(split.part);
    // A name wins over a number: "#2" is first sought as a mesh called "2", and only then taken as
    // index 2. An index out of range leaves -1 and throws below.
    if (index < 0 && IsAllDigits(split.part)) {
        const int number = std::stoi(split.part);
        if (number < static_cast<int>(model->meshes.size())) index = number;
    }
    if (index < 0) throw LoadError(split.file, "", "has no mesh named \"" + split.part + "\"");
    return model->meshes[static_cast<std::size_t>(index)].mesh;
}

std::shared_ptr<Texture> AssetLibrary::TextureAsset(std::string_view path) {
    const std::string file = Normalize(path);
    const std::string key = CacheKey(file);
    if (const auto it = textures_.find(key); it != textures_.end()) return it->second;
    const std::string bytes = ReadFile(file);
    std::shared_ptr<Texture> texture = Texture::DecodePng(AsBytes(bytes), file);
    refs_[texture.get()] = file;
    textures_.emplace(key, texture);
    return texture;
}

std::shared_ptr<Material> AssetLibrary::MaterialAsset(std::string_view ref) {
    const Split split = SplitRef(ref);
    if (split.hasPart) {
        static constexpr std::string_view kPrefix = "material:";
        // rfind from position 0 tests only the start of the part; the size check refuses a prefix
        // with no name after it.
        if (split.part.rfind(kPrefix, 0) != 0 || split.part.size() == kPrefix.size())
            throw LoadError(std::string(ref), "",
                            "names no material; write the model's path and '#material:' with "
                            "the material's name, such as assets/models/car.gltf#material:Paint");
        const std::string name = split.part.substr(kPrefix.size());
        const std::shared_ptr<const GltfModel> model = Model(split.file);
        int index = model->FindMaterial(name);
        if (index < 0 && IsAllDigits(name)) {
            const int number = std::stoi(name);
            if (number < static_cast<int>(model->materials.size())) index = number;
        }
        if (index < 0) throw LoadError(split.file, "", "has no material named \"" + name + "\"");
        return model->materials[static_cast<std::size_t>(index)];
    }
    const std::string key = CacheKey(split.file);
    if (const auto it = materialFiles_.find(key); it != materialFiles_.end()) return it->second;
    const std::string text = ReadFile(split.file);
    // Textures come through TextureAsset, so materials naming the same file share one texture, and
    // those paths start at the data folder rather than the material's folder.
    auto material = std::make_shared<Material>(ParseMaterialJson(
        text, split.file, [&](const std::string& path) { return TextureAsset(path); }));
    if (material->name.empty()) {
        // With no slash, npos + 1 wraps to 0 and the whole name is used; "materials/red.json"
        // gives "red".
        const std::size_t slash = split.file.rfind('/');
        material->name = fs::path(split.file.substr(slash + 1)).stem().string();
    }
    refs_[material.get()] = split.file;
    materialFiles_.emplace(key, material);
    return material;
}

// A pointer that was not recorded, or was recorded before the last Clear, gives an empty string.
std::string AssetLibrary::RefOf(const Mesh* mesh) const {
    const auto it = refs_.find(mesh);
    return it == refs_.end() ? std::string() : it->second;
}

std::string AssetLibrary::RefOf(const Texture* texture) const {
    const auto it = refs_.find(texture);
    return it == refs_.end() ? std::string() : it->second;
}

std::string AssetLibrary::RefOf(const Material* material) const {
    const auto it = refs_.find(material);
    return it == refs_.end() ? std::string() : it->second;
}

// refs_ must go together with the caches: once an object is freed, a new one may get its address
// and would be reported under the old reference. Objects callers still hold live on, but a new
// request loads a separate copy.
void AssetLibrary::Clear() {
    models_.clear();
    textures_.clear();
    materialFiles_.clear();
    refs_.clear();
}

}  // namespace engine
