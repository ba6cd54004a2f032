/*
 * Loads textures, models and materials through an AssetLibrary rooted in a temporary data folder,
 * and checks what comes back and how refusals are worded. The fixture lays out the folder with a
 * sibling beside it; a test writes the files it needs first and then asks the library for them.
 * ErrorOf turns a LoadError into one string that can be compared whole. The parameterized suites
 * run one refusal per case, for paths and for material files. That assets are shared is shown by
 * comparing the returned pointers.
 */
#include "engine/assets/asset_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/load_error.h"
#include "tests/engine/assets/gltf_builder.h"
#include "tests/engine/render/png_bytes.h"
#include "tests/support/data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A data folder of its own per test, with a folder beside it that paths must not reach.
class AssetLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = base / "data";
        fs::create_directories(root / "assets/models");
        fs::create_directories(root / "assets/textures");
        fs::create_directories(root / "assets/materials");
        fs::create_directories(base / "outside");
        // A real, readable image, so that a path leading here is refused for where it goes and not
        // because the file is missing or broken.
        Write(base / "outside/secret.png", testing::PngBytes(1, 1, Rgba8(1, 2, 3, 4)));
    }

    // Binary mode keeps the bytes as given, without newline translation on platforms that do it.
    static void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static void Write(const fs::path& path, const std::string& text) {
        Write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // Returns "accepted" when nothing is thrown, so a missing refusal shows up as a plain
    // mismatch. The place is left out when empty, and exceptions other than LoadError pass through
    // and fail the test.
    std::string ErrorOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const LoadError& e) {
            // Not what(): a C string would end at a NUL in the file name.
            return e.file() + ": " + (e.place().empty() ? "" : e.place() + ": ") + e.message();
        }
        return "accepted";
    }

    testing::DataFolder folder{"asset-library"};
    // Must stay below folder: members are initialized in the order of declaration, and base reads
    // folder.root(). The second path, root, stays empty until SetUp fills it.
    fs::path base = folder.root(), root;
};

struct PathCase {
    std::string path;
    std::string error;
};

class AssetPathRefusal : public AssetLibraryTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(AssetPathRefusal, IsRefusedBeforeAnythingIsRead) {
    // Makes "assets/link/secret.png" a path that looks as if it were inside the data folder but
    // resolves to the sibling.
    fs::create_directory_symlink(base / "outside", root / "assets/link");
    AssetLibrary library(root);
    EXPECT_EQ(ErrorOf([&] { library.TextureAsset(GetParam().path); }), GetParam().error);
}

// The case with a NUL passes its length, 14, because a string built from the bare literal would
// end after "assets/a". The first case starts with a colon since its file name, the part before
// it, is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetPathRefusal,
    ::testing::Values(
        PathCase{"", ": empty file name"},
        PathCase{"/etc/passwd",
                 "/etc/passwd: absolute paths are not allowed; name files from the data folder"},
        PathCase{"../outside/secret.png",
                 "../outside/secret.png: path leads out of the data folder"},
        PathCase{"assets/../../outside/secret.png",
                 "assets/../../outside/secret.png: path leads out of the data folder"},
        PathCase{"assets/link/secret.png",
                 "assets/link/secret.png: path leads out of the data folder"},
        PathCase{std::string("assets/a\0b.png", 14),
                 std::string("assets/a\0b.png", 14) + ": file name holds a NUL character"},
        PathCase{"assets/textures/none.png", "assets/textures/none.png: file not found"},
        PathCase{"assets/textures", "assets/textures: not a regular file"}));

TEST_F(AssetLibraryTest, ResolvesPathsInsideTheFolderWhateverTheirSpelling) {
    Write(root / "assets/textures/a.png", testing::PngBytes(1, 1, Rgba8(9)));
    AssetLibrary library(root);
    const auto texture = library.TextureAsset("assets/textures/a.png");
    // The same file by another spelling is the same texture, loaded once.
    EXPECT_EQ(library.TextureAsset("assets/models/../textures/./a.png"), texture);
    // The reference is looked up from the pointer and comes back in normalized form, whichever
    // spelling was asked for.
    EXPECT_EQ(library.RefOf(texture.get()), "assets/textures/a.png");
    // An empty or "." segment is dropped, and "x/.." cancels out.
    EXPECT_EQ(AssetLibrary::Normalize("assets//models/./x/../car.gltf"), "assets/models/car.gltf");
}

// A model's buffer is named relative to the model, and still may not leave the data folder.
TEST_F(AssetLibraryTest, AModelsFilesAreFoundBesideItAndKeptInsideTheFolder) {
    // One model serves all four files; they differ in the buffer name alone, so a failure can only
    // come from that name.
    const testing::GltfBuilder b = testing::QuadModel();
    Write(root / "assets/models/quad.bin", b.bin);
    Write(root / "assets/models/quad.gltf", b.GltfWithBufferFile("quad.bin"));
    // Leaves the model's folder and comes back to it, which is allowed because the result is still
    // inside the data folder.
    Write(root / "assets/models/up.gltf", b.GltfWithBufferFile("../models/quad.bin"));
    // From assets/models, three steps up arrive beside the data folder. No x.bin exists there, yet
    // the error speaks of the path, so the check comes before any look at the file.
    Write(root / "assets/models/escape.gltf", b.GltfWithBufferFile("../../../outside/x.bin"));
    Write(root / "assets/models/absolute.gltf", b.GltfWithBufferFile("/etc/passwd"));
    AssetLibrary library(root);
    EXPECT_EQ(library.Model("assets/models/quad.gltf")->meshes.size(), 1u);
    EXPECT_EQ(library.Model("assets/models/up.gltf")->meshes.size(), 1u);
    EXPECT_EQ(ErrorOf([&] { library.Model("assets/models/escape.gltf"); }),
              "assets/models/escape.gltf: buffer 0: cannot read \"../../../outside/x.bin\": path "
              "leads out of the data folder");
    EXPECT_EQ(ErrorOf([&] { library.Model("assets/models/absolute.gltf"); }),
              "assets/models/absolute.gltf: buffer 0: cannot read \"/etc/passwd\": absolute paths "
              "are not allowed; a model names its files from its own folder");
}

TEST_F(AssetLibraryTest, HandsOutAModelsMeshesAndMaterialsByNameOrNumberShared) {
    Write(root / "assets/models/quad.glb", testing::QuadModel().Glb());
    AssetLibrary library(root);
    const auto model = library.Model("assets/models/quad.glb");
    const auto mesh = library.MeshAsset("assets/models/quad.glb#Quad");
    EXPECT_EQ(mesh, model->meshes[0].mesh);
    // A mesh can be asked for by index as well, and yields the same object; RefOf answers with the
    // name form.
    EXPECT_EQ(library.MeshAsset("assets/models/quad.glb#0"), mesh);
    EXPECT_EQ(library.RefOf(mesh.get()), "assets/models/quad.glb#Quad");
    const auto red = library.MaterialAsset("assets/models/quad.glb#material:Red");
    EXPECT_EQ(red, model->materials[0]);
    EXPECT_EQ(library.MaterialAsset("assets/models/quad.glb#material:0"), red);
    EXPECT_EQ(library.RefOf(red.get()), "assets/models/quad.glb#material:Red");

    EXPECT_EQ(ErrorOf([&] { library.MeshAsset("assets/models/quad.glb#Wheel"); }),
              "assets/models/quad.glb: has no mesh named \"Wheel\"");
    // The model has one mesh, so index 1 is past the end and is reported like an unknown name.
    EXPECT_EQ(ErrorOf([&] { library.MeshAsset("assets/models/quad.glb#1"); }),
              "assets/models/quad.glb: has no mesh named \"1\"");
    EXPECT_EQ(ErrorOf([&] { library.MeshAsset("assets/models/quad.glb"); }),
              "assets/models/quad.glb: names no mesh; write the model's path, '#' and the "
              "mesh's name, such as assets/models/car.gltf#Body");
    // Without the "material:" prefix the part after '#' is not taken as a material, even though
    // one named Red exists.
    EXPECT_EQ(ErrorOf([&] { library.MaterialAsset("assets/models/quad.glb#Red"); }),
              "assets/models/quad.glb#Red: names no material; write the model's path and "
              "'#material:' with the material's name, such as "
              "assets/models/car.gltf#material:Paint");
}

TEST_F(AssetLibraryTest, ReadsAMaterialFileWithItsTexture) {
    Write(root / "assets/textures/stripes.png", testing::PngBytes(2, 1, Rgba8(7)));
    Write(root / "assets/materials/paint.json",
          R"({"color": [1, 0.5, 0.25], "texture": "assets/textures/stripes.png",
              "specular": 0.3})");
    AssetLibrary library(root);
    const auto paint = library.MaterialAsset("assets/materials/paint.json");
    // The file gives no "name", so the material takes it from the file name without its extension.
    EXPECT_EQ(paint->name, "paint");
    // Three numbers are enough for a color; alpha is then filled in as 1.
    EXPECT_EQ(paint->color, glm::vec4(1, 0.5f, 0.25f, 1));
    EXPECT_FLOAT_EQ(paint->specular, 0.3f);
    // The texture comes from the same library and is shared with a direct request for its path.
    EXPECT_EQ(paint->baseColorTexture, library.TextureAsset("assets/textures/stripes.png"));
    EXPECT_EQ(library.MaterialAsset("assets/materials/paint.json"), paint);
}

struct MaterialCase {
    std::string text;
    std::string error;
};

class MaterialFileRefusal : public AssetLibraryTest,
                            public ::testing::WithParamInterface<MaterialCase> {};

// The expected text puts the JSON pointer of the faulty field after the file's name; a fault of
// the file as a whole has no pointer.
TEST_P(MaterialFileRefusal, NamesTheFieldAndWhatIsWrong) {
    Write(root / "assets/materials/bad.json", GetParam().text);
    AssetLibrary library(root);
    EXPECT_EQ(ErrorOf([&] { library.MaterialAsset("assets/materials/bad.json"); }),
              "assets/materials/bad.json: " + GetParam().error);
}

// List positions count from 0, so "/color/2" is the third number, where 2 is above the limit of 1.
// The two missing or misplaced textures carry the library's own path error inside the material's,
// which shows that textures named in a material obey the same path rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialFileRefusal,
    ::testing::Values(
        MaterialCase{R"({"color": [1, 0, 0)", "is not valid JSON (it goes wrong at line 1)"},
        MaterialCase{R"([1, 0, 0])", "must hold a JSON object such as {\"color\": [1, 0, 0, 1]}"},
        MaterialCase{R"({"colour": [1, 0, 0]})",
                     "/colour: unknown field \"colour\" (a material has name, color, texture, "
                     "specular and emission)"},
        MaterialCase{R"({"color": [1, 0]})",
                     "/color: expected a list of 3 or 4 numbers (r, g, b, a)"},
        MaterialCase{R"({"color": [1, 0, 2]})", "/color/2: expected a number from 0 to 1"},
        MaterialCase{R"({"color": [1, "red", 0]})", "/color/1: expected a number from 0 to 1"},
        MaterialCase{R"({"specular": -0.5})", "/specular: expected a number from 0 to 1"},
        MaterialCase{R"({"texture": 3})",
                     "/texture: expected the path of a PNG file, such as "
                     "\"assets/textures/paint.png\""},
        MaterialCase{R"({"texture": "assets/textures/none.png"})",
                     "/texture: cannot load the texture: assets/textures/none.png: file not "
                     "found"},
        MaterialCase{R"({"texture": "../outside/secret.png"})",
                     "/texture: cannot load the texture: ../outside/secret.png: path leads out "
                     "of the data folder"}));

}  // namespace
}  // namespace engine
