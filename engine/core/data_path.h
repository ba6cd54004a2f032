#pragma once
// Paths written in scene data ("scenes/templates/deal.json", "assets/models/car.gltf") name
// files under one data root, the folder that holds scenes/ and assets/. Data is outside input,
// so a path may not leave that root: absolute paths, ".." above the root and links that point
// out of it are refused. Files a run writes for a play script (dumps) are confined the same way
// to the run's output folder, and never land on the game's own data. A file the user names on
// the command line is trusted: it may lie anywhere, and the data folder of what it names is its
// own (see LocateCommandLineFile).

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

/// The whole file at `file` as given, read as bytes; `name` names it in errors. The file is
/// looked at before it is opened, so a FIFO or a device is refused without blocking or reading.
/// Throws LoadError(name, "", why): not found, not a regular file, larger than `maxBytes`,
/// unreadable.
std::string ReadRegularFile(const std::filesystem::path& file, const std::string& name,
                            std::size_t maxBytes);

/// The file a play script's dump `path` names in `outputFolder`. Throws LoadError(path, "",
/// why) when the path is empty, absolute, leads out of the output folder (by ".." or a link), or
/// lands on a data file of the game (below `dataRoot`'s scenes/ or assets/).
std::filesystem::path ResolveOutputPath(const std::filesystem::path& outputFolder,
                                        const std::filesystem::path& dataRoot,
                                        std::string_view path);

/// Whether `file` (links followed) lies below `dataRoot`'s scenes/ or assets/: the game's own
/// data, which no run overwrites.
bool IsGameDataFile(const std::filesystem::path& dataRoot, const std::filesystem::path& file);

/// A file named on the command line, as the data folder its paths start from and its path in
/// it.
struct CommandLineFile {
    std::filesystem::path root;
    std::string path;
};

/// Where a command-line argument's file lies. A relative name that does not exist from the
/// working folder is a path in `gameRoot` ("scenes/yard.json" works from anywhere). Any other
/// is taken as the user gives it: inside `gameRoot` it is a path there; outside it, its data
/// folder is the nearest folder above it that holds scenes/ or assets/, else its own folder. The
/// paths written inside it then stay in that folder, as every data file's do.
CommandLineFile LocateCommandLineFile(const std::filesystem::path& gameRoot,
                                      const std::string& arg);

}  // namespace engine
