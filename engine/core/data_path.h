#pragma once
// Paths written in scene data ("scenes/templates/deal.json", "assets/models/car.gltf") name
// files under one data root, the folder that holds scenes/ and assets/. Data is outside input,
// so a path may not leave that root: absolute paths, ".." above the root and links that point
// out of it are refused.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The file that `path` names under `root`. Throws LoadError(path, "", why) when the path is
/// empty, absolute, or leads out of the root.
std::filesystem::path ResolveDataPath(const std::filesystem::path& root, std::string_view path);

/// The whole file, read as bytes. Throws LoadError(path, "", why) when it cannot be resolved,
/// does not exist, is not a regular file, cannot be read or is larger than `maxBytes`.
std::string ReadDataFile(const std::filesystem::path& root, std::string_view path,
                         std::size_t maxBytes = std::size_t{64} << 20);

}  // namespace engine
