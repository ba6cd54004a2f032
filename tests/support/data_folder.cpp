#include "tests/support/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace engine::testing {

DataFolder::DataFolder(std::string_view prefix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name(prefix);
    if (test) name += std::string("_") + test->test_suite_name() + "_" + test->name();
    // A parameterised test is named "Suite/Case/3": one folder, not a folder per slash, or
    // removing it would leave the parents behind.
    std::replace(name.begin(), name.end(), '/', '_');
    // Another build's run of the same test (Release beside a sanitizer build) uses the same
    // temporary folder: the process keeps them apart.
    name += '_';
    name += std::to_string(::getpid());
    root_ = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

DataFolder::~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void DataFolder::Write(const std::string& path, std::string_view text) const {
    const std::filesystem::path file = root_ / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace engine::testing
