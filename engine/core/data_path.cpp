/*
 * Turns a file name into a real path inside the data folder and reads the whole file.
 * ResolveDataPath tests the place twice, once as written and once with links followed.
 * ReadDataFile takes its path from there, then checks kind and size before it opens the file.
 * Refusals are thrown as LoadError with the name as it was given.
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
    auto o = outer.begin();
    auto i = inner.begin();
    // Whole components are compared, so /data2 is not inside /data, as a plain text prefix would
    // have it. Equal paths count as inside.
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

fs::path ResolveDataPath(const fs::path& root, std::string_view path) {
    const std::string name(path);
    if (name.empty()) throw LoadError(name, "", "empty file name");
    // System calls that take C strings would stop at the NUL and open a different, shorter name.
    if (name.find('\0') != std::string::npos)
        throw LoadError(name, "", "file name holds a NUL character");
    const fs::path written(name);
    // The first character is tested by hand because is_absolute differs by platform: "/x" is not
    // absolute on Windows, and a backslash is an ordinary character on POSIX.
    if (written.is_absolute() || written.has_root_name() || name.front() == '/' ||
        name.front() == '\\')
        throw LoadError(name, "",
                        "absolute paths are not allowed; name files from the data folder");
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, error), error);
    if (error) throw LoadError(name, "", "data folder not found: " + root.string());
    // Works out "." and ".." on the text alone: with base /data, "a/../../x" becomes /x and is
    // refused below.
    const fs::path lexical = (base / written).lexically_normal();
    if (!IsInside(lexical, base)) throw LoadError(name, "", "path leads out of the data folder");
    // Links are followed as the system would follow them when opening the file.
    const fs::path real = fs::weakly_canonical(lexical, error);
    // A link within the folder may point outside it, which the test on the text cannot see.
    if (error || !IsInside(real, base))
        throw LoadError(name, "", "path leads out of the data folder");
    return real;
}

std::string ReadDataFile(const fs::path& root, std::string_view path, std::size_t maxBytes) {
    const std::string name(path);
    const fs::path file = ResolveDataPath(root, path);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::exists(status)) throw LoadError(name, "", "file not found");
    if (!fs::is_regular_file(status)) throw LoadError(name, "", "not a regular file");
    const auto size = fs::file_size(file, error);
    if (error) throw LoadError(name, "", "cannot read the file: " + error.message());
    // Tested before the buffer is made, so maxBytes bounds the memory too; a file of exactly
    // maxBytes passes.
    if (size > maxBytes)
        throw LoadError(name, "",
                        "file is too large (" + std::to_string(size) + " bytes, at most " +
                            std::to_string(maxBytes) + ")");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(name, "", std::string("cannot open the file: ") + std::strerror(errno));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since it was measured is refused rather than returned with trailing NULs.
    if (static_cast<std::size_t>(in.gcount()) != bytes.size())
        throw LoadError(name, "", "cannot read the whole file");
    return bytes;
}

}  // namespace engine
