/*
 * Turns file names from scene data, play scripts and the command line into paths, and reads files
 * whole. Names from data and scripts go through ResolveUnder, which checks them against their root
 * both before and after links are followed; output names must also miss the game's own data. A
 * command-line argument is not confined but split into a data root and a path from it.
 */
#include "engine/core/data_path.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/load_error.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Whether `inner` lies inside `outer` (both normal and absolute).
bool IsInside(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components, so /data2 is not inside /data although the text starts the
    // same. Equal paths count as inside.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// `path` under `root`, refused when it leaves it; `folder` names the root in messages ("data
// folder").
fs::path ResolveUnder(const fs::path& root, std::string_view path, const std::string& folder) {
    const std::string name(path);
    if (name.empty()) throw LoadError(name, "", "empty file name");
    // System calls end a path at the first NUL, so the file opened would not be the one checked
    // here.
    if (name.find('\0') != std::string::npos)
        throw LoadError(name, "", "file name holds a NUL character");
    const fs::path written(name);
    if (written.is_absolute() || written.has_root_name() || name.front() == '/' ||
        name.front() == '\\')
        throw LoadError(name, "", "absolute paths are not allowed; name files from the " + folder);
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, error), error);
    if (error) throw LoadError(name, "", folder + " not found: " + root.string());
    // With base /game, "scenes/../assets/a" becomes /game/assets/a and passes, while
    // "scenes/../../a" becomes /a and is refused.
    const fs::path lexical = (base / written).lexically_normal();
    if (!IsInside(lexical, base)) throw LoadError(name, "", "path leads out of the " + folder);
    // Links are followed as the system would follow them when opening the file.
    const fs::path real = fs::weakly_canonical(lexical, error);
    // weakly_canonical accepts a tail that does not exist, so an output file may be new, and a
    // missing input is left for ReadRegularFile to report.
    if (error || !IsInside(real, base))
        throw LoadError(name, "", "path leads out of the " + folder);
    return real;
}

fs::path Canonical(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? fs::absolute(path).lexically_normal() : real;
}

}  // namespace

fs::path ResolveDataPath(const fs::path& root, std::string_view path) {
    return ResolveUnder(root, path, "data folder");
}

std::string ReadDataFile(const fs::path& root, std::string_view path, std::size_t maxBytes) {
    return ReadRegularFile(ResolveDataPath(root, path), std::string(path), maxBytes);
}

std::string ReadRegularFile(const fs::path& file, const std::string& name, std::size_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::exists(status)) throw LoadError(name, "", "file not found");
    if (!fs::is_regular_file(status)) throw LoadError(name, "", "not a regular file");
    const auto size = fs::file_size(file, error);
    if (error) throw LoadError(name, "", "cannot read the file: " + error.message());
    if (size > maxBytes)
        throw LoadError(name, "",
                        "file is too large (" + std::to_string(size) + " bytes, at most " +
                            std::to_string(maxBytes) + ")");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(name, "", std::string("cannot open the file: ") + std::strerror(errno));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after it was measured comes up short here, and is refused rather than
    // returned padded with NULs.
    if (static_cast<std::size_t>(in.gcount()) != bytes.size())
        throw LoadError(name, "", "cannot read the whole file");
    return bytes;
}

fs::path ResolveOutputPath(const fs::path& outputFolder, const fs::path& dataRoot,
                           std::string_view path) {
    const fs::path file = ResolveUnder(outputFolder, path, "output folder");
    // Staying in the output folder is not enough when that folder is the data root itself:
    // "scenes/yard.json" would pass the first check.
    if (IsGameDataFile(dataRoot, file))
        throw LoadError(std::string(path), "",
                        "it is a data file of the game (below scenes/ or assets/), which a run "
                        "never writes over");
    return file;
}

bool IsGameDataFile(const fs::path& dataRoot, const fs::path& file) {
    const fs::path real = Canonical(file);
    const fs::path root = Canonical(dataRoot);
    return IsInside(real, root / "scenes") || IsInside(real, root / "assets");
}

CommandLineFile LocateCommandLineFile(const fs::path& gameRoot, const std::string& arg) {
    std::error_code error;
    if (fs::path(arg).is_relative() && !fs::exists(arg, error)) return {gameRoot, arg};
    const fs::path file = Canonical(arg);
    const fs::path base = Canonical(gameRoot);
    if (IsInside(file, base)) return {gameRoot, file.lexically_relative(base).generic_string()};
    fs::path root = file.parent_path();
    // For /work/demo/scenes/a/b.json the climb starts at /work/demo/scenes/a and stops at
    // /work/demo, giving the path "scenes/a/b.json". If no folder matches, root stays the file's
    // own folder.
    for (fs::path folder = root; !folder.empty(); folder = folder.parent_path()) {
        if (fs::is_directory(folder / "scenes", error) ||
            fs::is_directory(folder / "assets", error)) {
            root = folder;
            break;
        }
        // The root is its own parent, so the folder never becomes empty and the loop would not end
        // without this.
        if (folder == folder.parent_path()) break;  // the file system's root
    }
    return {root, file.lexically_relative(root).generic_string()};
}

}  // namespace engine
