#pragma once
// A folder of data files (scenes, templates, data assets) for one test: below GoogleTest's
// temporary folder, named after the running test and the process so that no two tests share
// files (not even one test run by two builds at once), emptied when made and removed with the
// object.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::testing {

class DataFolder {
public:
    /// `prefix` keeps programs apart ("lots" gives lots_<TestName>).
    explicit DataFolder(std::string_view prefix);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// Writes `text` to `path` below the root, making its folders.
    void Write(const std::string& path, std::string_view text) const;

private:
    std::filesystem::path root_;
};

}  // namespace engine::testing
