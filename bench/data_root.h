#pragma once
// The project's root, where the benches find the game's scenes and assets, whatever folder
// they are run from.

#include <filesystem>

namespace bench {

inline const std::filesystem::path& DataRoot() {
    static const std::filesystem::path root =
        std::filesystem::path(__FILE__).parent_path().parent_path();
    return root;
}

}  // namespace bench
