// Files named on the command line are the user's: they may lie anywhere, and the data folder of
// what they name is the nearest one around them. Files a run writes never land on the game's
// data.
#include "engine/core/data_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(top);
        for (const char* folder :
             {"game/scenes", "game/assets/models", "mine/assets/models", "mine/loose", "downloads"})
            fs::create_directories(top / folder);
        for (const char* file :
             {"game/scenes/yard.json", "game/assets/models/car.glb", "mine/assets/models/van.glb",
              "mine/loose/a.json", "downloads/engine.glb", "game/notes.json"})
            std::ofstream(top / file) << "{}";
    }
    void TearDown() override { fs::remove_all(top); }
    // One folder per test: CTest runs them side by side.
    fs::path top = fs::weakly_canonical(fs::path(::testing::TempDir())) /
                   (std::string("data_path_") +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(DataPathTest, ACommandLineFileIsFoundWhereverItLiesWithItsOwnDataFolder) {
    struct Case {
        std::string arg;
        fs::path root;
        std::string path;
    };
    const fs::path game = top / "game";
    const Case cases[] = {
        // Not there from the working folder: a path in the game's data folder, as before.
        {"scenes/no_such.json", game, "scenes/no_such.json"},
        {(game / "scenes/yard.json").string(), game, "scenes/yard.json"},
        {(game / "scenes/../assets/models/car.glb").string(), game, "assets/models/car.glb"},
        // Outside the game: the nearest folder above it that holds scenes/ or assets/ ...
        {(top / "mine/assets/models/van.glb").string(), top / "mine", "assets/models/van.glb"},
        {(top / "mine/loose/a.json").string(), top / "mine", "loose/a.json"},
        // ... else its own folder.
        {(top / "downloads/engine.glb").string(), top / "downloads", "engine.glb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        const CommandLineFile file = LocateCommandLineFile(game, c.arg);
        EXPECT_EQ(file.root, c.root);
        EXPECT_EQ(file.path, c.path);
        // What the file names stays in that folder.
        EXPECT_THROW(ResolveDataPath(file.root, "../outside.bin"), std::exception);
    }
}

TEST_F(DataPathTest, TheGamesDataIsBelowItsScenesAndAssets) {
    const fs::path game = top / "game";
    fs::create_directory_symlink(game / "scenes", top / "link");
    struct Case {
        fs::path file;
        bool data;
    };
    const Case cases[] = {
        {game / "scenes/yard.json", true},
        {game / "scenes/new.json", true},
        {game / "assets/models/../x.json", true},
        {top / "link/yard.json", true},  // through a link
        {game / "notes.json", false},
        {game / "scenes-old/yard.json", false},
        {top / "mine/assets/models/van.glb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(IsGameDataFile(game, c.file), c.data);
    }
}

}  // namespace
}  // namespace engine
