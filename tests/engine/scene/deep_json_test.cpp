// JSON nested thousands of levels deep, wherever the game reads JSON: nlohmann's values copy and
// destroy themselves recursively, so such a value once overflowed the stack (10,000 levels under
// ASan, 100,000 in Release). Every reader refuses it while parsing, naming file and line/column.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/play_script.h"
#include "engine/assets/gltf_model.h"
#include "engine/core/load_error.h"
#include "engine/reflect/json_parse.h"
#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"
#include "tests/support/data_folder.h"

namespace {

std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct DeepFile {
    const char* reader;
    const char* path;
    std::string before;  // the text before the deep value; after it comes `after`
    const char* after;
    // Reads the file at `path` below `root`, as the game would.
    std::function<void(const std::filesystem::path& root, const std::string& path)> read;
};

TEST(DeepJsonTest, EveryReaderRefusesItWhileParsing) {
    engine::testing::DataFolder folder{"deep"};
    engine::Scene scene;
    const auto sceneLoader = [&](auto load) {
        return [&scene, load](const std::filesystem::path& root, const std::string& path) {
            engine::SceneLoader loader(scene, root);
            load(loader, path);
        };
    };
    const auto fileText = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<DeepFile> files = {
        {"scene", "scenes/deep.json", R"({"objects": [], "comment": )", "}",
         sceneLoader([](engine::SceneLoader& l, const std::string& p) { l.LoadScene(p); })},
        {"template", "scenes/templates/deep.json", R"({"root": {"comment": )", "}}",
         sceneLoader([](engine::SceneLoader& l, const std::string& p) { l.LoadTemplate(p); })},
        {"data asset", "assets/data/deep.json", R"({"asset": "CarRecord", "model": )", "}",
         sceneLoader([](engine::SceneLoader& l, const std::string& p) { l.Check(p); })},
        {"material", "assets/materials/deep.json", R"({"name": )", "}",
         [&](const std::filesystem::path& root, const std::string& path) {
             engine::ParseMaterialJson(fileText(root / path), path, nullptr);
         }},
        {"glTF", "assets/models/deep.gltf", R"({"asset": {"version": "2.0"}, "extras": )", "}",
         [&](const std::filesystem::path& root, const std::string& path) {
             engine::LoadGltf(Bytes(fileText(root / path)), path,
                              [](const std::string&) { return std::vector<std::uint8_t>(); });
         }},
        {"play script", "plays/deep.json", R"({"steps": [{"frame": 1, "note": )", "}]}",
         [](const std::filesystem::path& root, const std::string& path) {
             engine::PlayScript::Load(root / path);
         }},
    };
    for (int levels : {513, 10000, 100000}) {
        for (const DeepFile& f : files) {
            SCOPED_TRACE(std::string(f.reader) + ", " + std::to_string(levels) + " levels");
            folder.Write(f.path, f.before + Nested(levels) + f.after);
            // The bracket that goes one level too deep: the file's own brackets count too.
            int outer = 0;
            for (char c : f.before)
                outer += c == '[' || c == '{' ? 1 : c == ']' || c == '}' ? -1 : 0;
            const std::size_t column = f.before.size() + engine::kMaxJsonDepth - outer + 1;
            // The play script names its file by its whole path.
            const std::string file =
                f.reader == std::string("play script") ? (folder.root() / f.path).string() : f.path;
            try {
                f.read(folder.root(), f.path);
                ADD_FAILURE() << "read";
            } catch (const engine::LoadError& e) {
                EXPECT_EQ(std::string(e.what()),
                          file +
                              ": nests arrays and objects deeper than 512 levels (at line 1, "
                              "column " +
                              std::to_string(column) + ")");
            }
        }
    }
    EXPECT_TRUE(scene.roots().empty());
}

}  // namespace
