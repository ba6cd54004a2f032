/*
 * Tests the glTF loader on small files built in memory, and on one model read from disk.
 * QuadModel's document and buffer are written out in several forms, and Load passes the bytes to
 * the loader with a FakeFiles reader for outside buffers. ExpectQuad compares a good result field
 * by field. Refusals are rows of a table, made by changing the document, the buffer or the
 * finished bytes, and the exact error text is compared. A sweep then cuts and alters good files
 * byte by byte, and the last test measures the car's parts.
 */
#include "engine/assets/gltf_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/load_error.h"
#include "engine/reflect/json_parse.h"
#include "tests/engine/assets/gltf_builder.h"
#include "tests/engine/render/png_bytes.h"

namespace engine {
namespace {

using json = nlohmann::json;
using testing::GltfBuilder;
using testing::QuadModel;

// Files the model names, served from memory; any other name is refused as the asset library
// would refuse a missing file.
struct FakeFiles {
    std::map<std::string, std::vector<std::uint8_t>> files;
    // The reader keeps a pointer to this object, not a copy of the map, so the FakeFiles must
    // outlive it. Bytes are returned by value, so an entry can be read again.
    GltfFileReader Reader() const {
        return [this](const std::string& uri) {
            const auto it = files.find(uri);
            if (it == files.end()) throw LoadError(uri, "", "file not found");
            return it->second;
        };
    }
};

// The name given here starts each error text expected below. With the default argument no files
// are served, so a model that asks for one is refused.
GltfModel Load(const std::vector<std::uint8_t>& bytes, const FakeFiles& files = {}) {
    return LoadGltf(bytes, "test.gltf", files.Reader());
}

// Mirrors QuadModel: a change to one needs the same change in the other. A failed ASSERT returns
// from this function only, before a bad index is used; the calling test goes on.
void ExpectQuad(const GltfModel& model) {
    ASSERT_EQ(model.nodes.size(), 2u);
    EXPECT_EQ(model.roots, std::vector<int>{0});
    const GltfNode& root = model.nodes[0];
    const GltfNode& child = model.nodes[1];
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(root.parent, -1);
    EXPECT_EQ(root.children, std::vector<int>{1});
    EXPECT_EQ(root.mesh, -1);
    EXPECT_EQ(child.name, "Child");
    EXPECT_EQ(child.parent, 0);
    EXPECT_EQ(child.mesh, 0);
    EXPECT_EQ(child.translation, glm::vec3(1, 2, 3));
    EXPECT_EQ(child.scale, glm::vec3(2));
    // glTF writes the quaternion x, y, z, w: a quarter turn about y.
    const glm::vec3 turned = child.rotation * glm::vec3(1, 0, 0);
    // The x axis must land on (0, 0, -1). Read as w, x, y, z, the same four numbers would be a
    // half turn about the diagonal between x and z and give (0, 0, 1), so the sign tells the two
    // orders apart.
    EXPECT_NEAR(turned.z, -1.0f, 1e-5f);

    ASSERT_EQ(model.meshes.size(), 1u);
    const GltfMesh& quad = model.meshes[0];
    EXPECT_EQ(quad.name, "Quad");
    EXPECT_EQ(quad.materials, std::vector<int>{0});
    const Mesh& mesh = *quad.mesh;
    ASSERT_EQ(mesh.vertices().size(), 4u);
    EXPECT_EQ(mesh.vertices()[2], glm::vec3(1, 1, 0));
    EXPECT_EQ(mesh.normals()[3], glm::vec3(0, 0, 1));
    EXPECT_EQ(mesh.uv()[1], glm::vec2(1, 1));
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_EQ(mesh.bounds().size, glm::vec3(1, 1, 0));

    ASSERT_EQ(model.materials.size(), 1u);
    const Material& red = *model.materials[0];
    EXPECT_EQ(red.name, "Red");
    EXPECT_NEAR(red.color.r, 0.8f, 1e-6f);
    EXPECT_NEAR(red.specular, 0.75f, 1e-6f);  // a smooth surface shines
    EXPECT_EQ(red.baseColorTexture, nullptr);
}

TEST(GltfModelTest, ReadsTheSameModelFromAGlbADataUriAndABufferFile) {
    const GltfBuilder b = QuadModel();
    ExpectQuad(Load(b.Glb()));
    ExpectQuad(Load(b.Gltf()));
    // A loader that asked for the name without decoding %20 would get zero bytes where 140 are
    // declared, and the load would fail.
    FakeFiles files;
    files.files["quad%20data.bin"] = {};  // the escaped name is not the file's
    files.files["quad data.bin"] = b.bin;
    ExpectQuad(Load(b.GltfWithBufferFile("quad%20data.bin"), files));
}

// Several primitives merge into one Mesh. Their vertices are laid end to end, nine for three
// triangles even though all name the same accessor, and each primitive's indices are raised by the
// number of vertices before it: {2, 1, 0} becomes {5, 4, 3}. A primitive without a material is
// listed as -1.
TEST(GltfModelTest, PrimitivesBecomeSubMeshesWithTheirMaterialsAndIndexWidths) {
    GltfBuilder b;
    const std::vector<glm::vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int p = b.Data(tri, 5126, "VEC3");
    const int i8 = b.Data(std::vector<std::uint8_t>{0, 1, 2}, 5121, "SCALAR");
    const int i32 = b.Data(std::vector<std::uint32_t>{2, 1, 0}, 5125, "SCALAR");
    b.Push("materials", {{"name", "A"}});
    b.Push("materials", {{"name", "B"},
                         {"alphaMode", "BLEND"},
                         {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 0.5}}}}});
    b.Push("meshes",
           {{"name", "Three"},
            {"primitives",
             json::array({{{"attributes", {{"POSITION", p}}}, {"indices", i8}},
                          {{"attributes", {{"POSITION", p}}}, {"indices", i32}, {"material", 1}},
                          {{"attributes", {{"POSITION", p}}}, {"material", 0}}})}});
    b.Push("nodes", {{"mesh", 0}});
    const GltfModel model = Load(b.Glb());
    const Mesh& mesh = *model.meshes[0].mesh;
    ASSERT_EQ(mesh.subMeshCount(), 3);
    EXPECT_EQ(model.meshes[0].materials, (std::vector<int>{-1, 1, 0}));
    EXPECT_EQ(mesh.vertices().size(), 9u);
    // Each primitive's indices point at its own vertices; none given: one per vertex in order.
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 1, 2, 5, 4, 3, 6, 7, 8}));
    // Without NORMAL the normals come from the triangles; without uvs there are none.
    EXPECT_EQ(mesh.normals()[0], glm::vec3(0, 0, 1));
    // The second primitive runs round the same triangle backwards, so its normal is reversed. A
    // vertex shared between the two primitives could not hold both normals.
    EXPECT_EQ(mesh.normals()[3], glm::vec3(0, 0, -1));
    EXPECT_TRUE(mesh.uv().empty());
    EXPECT_FLOAT_EQ(model.materials[1]->color.a, 0.5f);
    // No scenes: every node without a parent is a root.
    EXPECT_EQ(model.roots, std::vector<int>{0});
}

TEST(GltfModelTest, ReadsInterleavedAttributesAndNormalizedUvsAndNodeMatrices) {
    GltfBuilder b;
    // Sixteen bytes with no padding: position at 0, uv at 12. Both accessors step through one view
    // with this stride, so vertex 1 has its position at byte 16 and its uv at byte 28.
    struct Vertex {
        glm::vec3 position;
        std::uint16_t uv[2];
    };
    const std::vector<Vertex> vertices = {
        {{0, 0, 0}, {0, 65535}}, {{1, 0, 0}, {65535, 65535}}, {{0, 1, 0}, {0, 0}}};
    const int view = b.View(vertices.data(), vertices.size() * sizeof(Vertex), sizeof(Vertex));
    const int p = b.Accessor(view, 5126, 3, "VEC3");
    // The last uv ends at 12 + 2 * 16 + 4 = 48, exactly the size of the view. A range check that
    // counted a full stride for the last element would ask for 60 bytes and refuse a valid file.
    const int t = b.Accessor(view, 5123, 3, "VEC2", offsetof(Vertex, uv));
    // Accessor has no parameter for this flag. It makes the integers fractions of their largest
    // value, so 65535 reads as 1.
    b.doc["accessors"][t]["normalized"] = true;
    b.Push("meshes",
           {{"primitives", json::array({{{"attributes", {{"POSITION", p}, {"TEXCOORD_0", t}}}}})}});
    // Translate (4, 5, 6), a half turn about z, scale 2 (column-major).
    b.Push("nodes", {{"mesh", 0}, {"matrix", {-2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 2, 0, 4, 5, 6, 1}}});
    const GltfModel model = Load(b.Gltf());
    const Mesh& mesh = *model.meshes[0].mesh;
    EXPECT_EQ(mesh.vertices()[1], glm::vec3(1, 0, 0));
    EXPECT_EQ(mesh.uv()[1], glm::vec2(1, 1));
    EXPECT_EQ(mesh.uv()[2], glm::vec2(0, 0));
    const GltfNode& node = model.nodes[0];
    // The matrix is split into parts: the translation is its fourth column, and each scale is the
    // length of a column, 2 for (-2, 0, 0). Lengths are positive, so the two minus signs must
    // reappear in the rotation, which sends x to -x.
    EXPECT_EQ(node.translation, glm::vec3(4, 5, 6));
    EXPECT_EQ(node.scale, glm::vec3(2));
    const glm::vec3 x = node.rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(x.x, -1.0f, 1e-5f);
}

TEST(GltfModelTest, DecodesTheBaseColourTextureOnceForEveryMaterialThatUsesIt) {
    GltfBuilder b = QuadModel();
    const std::vector<std::uint8_t> png = testing::PngBytes(2, 2, Rgba8(10, 20, 30, 255));
    b.Push("images", {{"bufferView", b.View(png.data(), png.size())}, {"mimeType", "image/png"}});
    b.Push("textures", {{"source", 0}});
    b.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    b.Push("materials",
           {{"name", "Also"}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}});
    const GltfModel model = Load(b.Glb());
    ASSERT_NE(model.materials[0]->baseColorTexture, nullptr);
    // Compares pointers, not pixels: a second decoding would give an equal picture but another
    // object.
    EXPECT_EQ(model.materials[0]->baseColorTexture, model.materials[1]->baseColorTexture);
    EXPECT_EQ(model.materials[0]->baseColorTexture->GetPixel(1, 1), Rgba8(10, 20, 30, 255));
}

// A deep "extras" is refused while it is parsed, at the bound every reader of JSON keeps: the
// value would cost stack wherever it is copied. Up to the bound it loads like any extras.
TEST(GltfModelTest, DeeplyNestedDataIsRefusedBeforeItCostsStack) {
    // The document is written without spaces or a final newline, so its last byte is the outermost
    // closing brace. Dropping that byte makes room for one more member, and deep puts the brace
    // back.
    const std::vector<std::uint8_t> good = QuadModel().Gltf();
    const std::string before =
        std::string(good.begin(), good.end() - 1) + ",\"extras\":";  // without its closing brace
    const auto deep = [&](int levels) {
        return GltfBuilder::Bytes(before + std::string(levels, '[') + std::string(levels, ']') +
                                  "}");
    };
    // The document's brace plus 511 brackets reach the bound of 512 exactly. In the refused file
    // the reported column is that of the 512th bracket, which would open level 513.
    ExpectQuad(Load(deep(kMaxJsonDepth - 1)));
    try {
        Load(deep(200000));
        FAIL() << "accepted";
    } catch (const LoadError& e) {
        // The document's own brace is the first level.
        EXPECT_EQ(std::string(e.what()),
                  "test.gltf: nests arrays and objects deeper than 512 levels (at line 1, column " +
                      std::to_string(before.size() + kMaxJsonDepth) + ")");
    }
}

// One row of the refusal table. The name becomes part of a test name, so it must be unique and
// made of letters, digits or underscores. The bytes come from a function, so each file is built
// when its test runs.
struct BrokenCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::string error;
};

// Changes a fresh quad before writing it out, so the .glb lengths agree with the altered document
// and the container itself stays well formed. Damage to the container has to be done on the
// finished bytes. With binary false the buffer travels as base64 text.
std::vector<std::uint8_t> Modified(const std::function<void(GltfBuilder&)>& change,
                                   bool binary = true) {
    GltfBuilder b = QuadModel();
    change(b);
    return binary ? b.Glb() : b.Gltf();
}

// Overwrites one value in the buffer and leaves the document alone. The element counts values of
// type T from the start of the accessor's view, not whole vectors; a byteOffset or stride is not
// taken into account, which suits QuadModel's packed views. Poke<std::uint16_t>(b, 3, 2, 7) writes
// at 128 + 2 * 2 = 132, the third index. Poke<float>(b, 0, 4, kNaN) writes at byte 16, the y of
// vertex 1, hence "element 1" in its message. The place must lie inside bin.
template <class T>
void Poke(GltfBuilder& b, int accessor, std::size_t element, T value) {
    const json& a = b.doc["accessors"][accessor];
    const json& view = b.doc["bufferViews"][a["bufferView"].get<int>()];
    const std::size_t at = view["byteOffset"].get<std::size_t>() + element * sizeof(T);
    std::memcpy(b.bin.data() + at, &value, sizeof(T));
}

class GltfRefusal : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(GltfRefusal, NamesThePlaceAndWhatIsWrong) {
    const std::vector<std::uint8_t> bytes = GetParam().bytes();
    try {
        Load(bytes);
        FAIL() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

// NaN and infinity have to be written into the binary buffer, as JSON has no number for them.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Many sizes in these messages come from QuadModel. Its buffer holds 48 bytes of positions, 48 of
// normals, 32 of uvs and 12 of indices, 140 in all, and its padded JSON takes 932. Changing that
// model, even a name in it, can change the expected texts.
INSTANTIATE_TEST_SUITE_P(
    Cases, GltfRefusal,
    ::testing::Values(
        BrokenCase{"TruncatedGltf",
                   [] {
                       auto bytes = QuadModel().Gltf();
                       // What is left is {"accessors":[{"bufferView":0, with its comma as
                       // character 30, so the text goes wrong just where it stops.
                       bytes.resize(30);
                       return bytes;
                   },
                   "test.gltf: is not valid JSON (it goes wrong at line 1, column 30)"},
        BrokenCase{"TruncatedGlb",
                   [] {
                       auto bytes = QuadModel().Glb();
                       // The header still gives the full length: 12 for itself, 8 + 932 for the
                       // JSON chunk and 8 + 140 for the binary chunk, 1100 in all.
                       bytes.resize(bytes.size() - 5);
                       return bytes;
                   },
                   "test.gltf: is truncated: its header says 1100 bytes, but the file has 1095"},
        BrokenCase{"GlbWithoutItsJsonChunk",
                   [] {
                       auto bytes = QuadModel().Glb();
                       // The first chunk's length is in bytes 12 to 15 and its type in 16 to 19,
                       // so this spoils the type and keeps the length right.
                       bytes[16] = 'X';
                       return bytes;
                   },
                   "test.gltf: chunk 0: the first chunk must be the JSON chunk"},
        BrokenCase{"GlbChunkPastTheEnd",
                   [] {
                       auto bytes = QuadModel().Glb();
                       // This is the third byte of a little-endian length, so 0x10 adds 16 * 65536
                       // = 1048576 to 932 and gives 1049508. Past the file header and the chunk
                       // header, 1100 - 20 = 1080 bytes remain.
                       bytes[14] = 0x10;  // the JSON chunk's length, now far too long
                       return bytes;
                   },
                   "test.gltf: chunk 0: is truncated: it says 1049508 bytes, but only 1080 are "
                   "left in the file"},
        BrokenCase{
            "NotGltf2",
            [] { return Modified([](GltfBuilder& b) { b.doc["asset"]["version"] = "1.0"; }); },
            "test.gltf: asset: is glTF version 1.0; only glTF 2.0 is supported"},
        BrokenCase{"RequiredExtension",
                   [] {
                       return Modified(
                           [](GltfBuilder& b) { b.doc["extensionsRequired"] = {"KHR_draco"}; });
                   },
                   "test.gltf: needs the extension KHR_draco, which is not supported"},
        BrokenCase{"IndexBeyondTheVertices",
                   [] { return Modified([](GltfBuilder& b) { Poke<std::uint16_t>(b, 3, 2, 7); }); },
                   "test.gltf: mesh 0 primitive 0: index 7 (number 2) is beyond its 4 vertices"},
        BrokenCase{
            "IndicesNotWholeTriangles",
            [] { return Modified([](GltfBuilder& b) { b.doc["accessors"][3]["count"] = 4; }); },
            "test.gltf: mesh 0 primitive 0: 4 indices do not make whole triangles"},
        BrokenCase{
            "AccessorPastItsView",
            [] { return Modified([](GltfBuilder& b) { b.doc["accessors"][0]["count"] = 5; }); },
            "test.gltf: accessor 0: needs 60 bytes, past the end of bufferView 0 (48 "
            "bytes)"},
        BrokenCase{"AccessorOffsetPastItsView",
                   [] {
                       // The offset counts towards the need: 4 + 4 * 8 = 36 bytes, where the four
                       // uvs alone would fit the view exactly.
                       return Modified(
                           [](GltfBuilder& b) { b.doc["accessors"][2]["byteOffset"] = 4; });
                   },
                   "test.gltf: accessor 2: needs 36 bytes, past the end of bufferView 2 (32 "
                   "bytes)"},
        BrokenCase{"ViewPastItsBuffer",
                   [] {
                       return Modified(
                           [](GltfBuilder& b) { b.doc["bufferViews"][3]["byteLength"] = 100; });
                   },
                   "test.gltf: bufferView 3: bytes 128 to 228 run past the end of buffer 0 (140 "
                   "bytes)"},
        BrokenCase{"BufferShorterThanItDeclares",
                   [] {
                       return Modified(
                           [](GltfBuilder& b) { b.doc["buffers"][0]["byteLength"] = 200; },
                           /*binary=*/false);
                   },
                   "test.gltf: buffer 0: holds 140 bytes, fewer than the 200 it declares"},
        BrokenCase{"GlbBinChunkShorterThanTheBuffer",
                   [] {
                       return Modified(
                           [](GltfBuilder& b) { b.doc["buffers"][0]["byteLength"] = 150; });
                   },
                   "test.gltf: buffer 0: holds 140 bytes, fewer than the 150 it declares"},
        BrokenCase{"NodeIsItsOwnAncestor",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           // Nodes 0 and 1 now hold each other, so each has a single parent and
                           // neither is a root. The scene has to go because it lists node 0 as a
                           // root, which is the separate fault of a root that is a child.
                           b.doc["nodes"][1]["children"] = {0};
                           b.doc.erase("scenes");
                           b.doc.erase("scene");
                       });
                   },
                   "test.gltf: node 0: is its own ancestor"},
        BrokenCase{
            "NodeIsItsOwnChild",
            [] { return Modified([](GltfBuilder& b) { b.doc["nodes"][1]["children"] = {1}; }); },
            "test.gltf: node 1: has two parents (node 0 and node 1)"},
        BrokenCase{
            "NodeWithTwoParents",
            [] { return Modified([](GltfBuilder& b) {
                     b.Push("nodes", {{"children", {1}}});
                 }); },
            "test.gltf: node 1: has two parents (node 0 and node 2)"},
        BrokenCase{
            "RootThatIsAChild",
            [] { return Modified([](GltfBuilder& b) {
                     b.doc["scenes"][0]["nodes"] = {0, 1};
                 }); },
            "test.gltf: scene 0: lists node 1 as a root, but it is a child of node 0"},
        BrokenCase{"NaNPosition",
                   [] { return Modified([](GltfBuilder& b) { Poke<float>(b, 0, 4, kNaN); }); },
                   "test.gltf: accessor 0: element 1 is not a finite number (NaN or infinity)"},
        BrokenCase{"InfiniteNormal",
                   [] { return Modified([](GltfBuilder& b) { Poke<float>(b, 1, 11, -kInf); }); },
                   "test.gltf: accessor 1: element 3 is not a finite number (NaN or infinity)"},
        BrokenCase{"PositionsOfTheWrongComponentType",
                   [] {
                       // Shorts need only 4 * 6 = 24 of the view's 48 bytes, so the accessor stays
                       // in range and its type is what is refused.
                       return Modified(
                           [](GltfBuilder& b) { b.doc["accessors"][0]["componentType"] = 5123; });
                   },
                   "test.gltf: mesh 0 primitive 0: POSITION must be VEC3 of floats, but accessor 0 "
                   "holds VEC3 of unsigned shorts"},
        BrokenCase{"IndicesOfFloats",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           b.doc["accessors"][3]["componentType"] = 5126;
                           // Six floats would run past the 12-byte view. Three fill it exactly and
                           // still make a whole triangle, which leaves only the type to refuse.
                           b.doc["accessors"][3]["count"] = 3;
                       });
                   },
                   "test.gltf: mesh 0 primitive 0: indices must be SCALAR of unsigned bytes, "
                   "shorts or ints, but accessor 3 holds SCALAR of floats"},
        BrokenCase{"UnknownComponentType",
                   [] {
                       return Modified(
                           [](GltfBuilder& b) { b.doc["accessors"][1]["componentType"] = 5124; });
                   },
                   "test.gltf: accessor 1: \"componentType\" 5124 is not a glTF component type"},
        BrokenCase{
            "AttributeCountsDiffer",
            [] { return Modified([](GltfBuilder& b) { b.doc["accessors"][1]["count"] = 3; }); },
            "test.gltf: mesh 0 primitive 0: NORMAL has 3 elements, but POSITION has 4"},
        BrokenCase{"StrideBelowTheElement",
                   [] {
                       return Modified(
                           [](GltfBuilder& b) { b.doc["bufferViews"][0]["byteStride"] = 8; });
                   },
                   "test.gltf: accessor 0: its elements are 12 bytes, more than the stride of "
                   "bufferView 0 (8)"},
        BrokenCase{"LinesNotTriangles",
                   [] {
                       return Modified(
                           [](GltfBuilder& b) { b.doc["meshes"][0]["primitives"][0]["mode"] = 1; });
                   },
                   "test.gltf: mesh 0 primitive 0: draws mode 1; only triangles (mode 4) are "
                   "supported"},
        BrokenCase{"SparseAccessor",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           b.doc["accessors"][0]["sparse"] = json::object();
                       });
                   },
                   "test.gltf: accessor 0: is sparse; sparse accessors are not supported"},
        BrokenCase{"MeshThatDoesNotExist",
                   [] { return Modified([](GltfBuilder& b) { b.doc["nodes"][1]["mesh"] = 3; }); },
                   "test.gltf: node 1: \"mesh\" refers to mesh 3, but the file has 1"},
        BrokenCase{"NegativeMaterial",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           // In a loaded mesh -1 means no material, but written in a file it is an
                           // index out of range.
                           b.doc["meshes"][0]["primitives"][0]["material"] = -1;
                       });
                   },
                   "test.gltf: mesh 0 primitive 0: \"material\" refers to material -1, but the "
                   "file has 1"},
        BrokenCase{
            "CountAsText",
            [] { return Modified([](GltfBuilder& b) { b.doc["accessors"][0]["count"] = "4"; }); },
            "test.gltf: accessor 0: \"count\" must be a whole number"},
        BrokenCase{"AttributeNotANumber",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           b.doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = "1";
                       });
                   },
                   "test.gltf: mesh 0 primitive 0: attribute NORMAL must be the number of an "
                   "accessor"},
        BrokenCase{"NodesNotAList",
                   [] { return Modified([](GltfBuilder& b) { b.doc["nodes"] = json::object(); }); },
                   "test.gltf: \"nodes\" must be a list"},
        BrokenCase{
            "ColourOutOfRange",
            [] {
                return Modified([](GltfBuilder& b) {
                    b.doc["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {2, 0, 0, 1};
                });
            },
            "test.gltf: material 0: \"baseColorFactor\" values must be from 0 to 1"},
        BrokenCase{"DamagedDataUri",
                   [] {
                       GltfBuilder b = QuadModel();
                       // Gltf keeps a uri that is already set, so this text is written in place of
                       // the encoded buffer. The $ is not in the base64 alphabet.
                       b.doc["buffers"][0]["uri"] = "data:application/octet-stream;base64,AB$=";
                       return b.Gltf();
                   },
                   "test.gltf: buffer 0: has a data: URI whose base64 text is damaged"},
        BrokenCase{"UriOfAnotherScheme",
                   [] { return QuadModel().GltfWithBufferFile("file:///etc/passwd"); },
                   "test.gltf: buffer 0: names \"file:///etc/passwd\"; only file names relative "
                   "to the model and data: URIs are supported"},
        BrokenCase{"MissingBufferFile", [] { return QuadModel().GltfWithBufferFile("gone.bin"); },
                   "test.gltf: buffer 0: cannot read \"gone.bin\": file not found"},
        BrokenCase{"ImageThatIsNotAPng",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           const char gif[] = "GIF89a....";
                           b.Push("images", {{"bufferView", b.View(gif, 10)}});
                           b.Push("textures", {{"source", 0}});
                           b.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {
                               {"index", 0}};
                       });
                   },
                   "test.gltf: image 0: is not a PNG image"},
        BrokenCase{"JpegImage",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           // No texture uses this image and no x.jpg is served, yet the message is
                           // about the type: the declared mimeType is enough for a refusal.
                           b.Push("images", {{"uri", "x.jpg"}, {"mimeType", "image/jpeg"}});
                       });
                   },
                   "test.gltf: image 0: is image/jpeg; only PNG images are supported"},
        BrokenCase{"NodesNestedTooDeep",
                   [] {
                       return Modified([](GltfBuilder& b) {
                           // Each new node i takes node i - 1 as its child, a chain from 102 down
                           // to 1. With node 102 as the root at level 1, node i is at level 103 -
                           // i: node 3 is at 100, and node 2 at 101 is the first one too deep.
                           // Node 0 gives up its child below, or node 1 would have two parents.
                           for (int i = 2; i < 103; ++i) b.Push("nodes", {{"children", {i - 1}}});
                           b.doc["nodes"][1].erase("mesh");
                           b.doc["scenes"][0]["nodes"] = {102};
                           b.doc["nodes"][0].erase("children");
                       });
                   },
                   "test.gltf: node 2: is nested deeper than 100 levels"}),
    [](const auto& info) { return info.param.name; });

// Whatever the bytes, the loader gives a model or a LoadError: every cut of a good file and
// every byte of it changed, in both forms.
TEST(GltfModelTest, DamagedFilesAreRefusedWithALoadErrorAndNothingElse) {
    GltfBuilder b = QuadModel();
    const std::vector<std::uint8_t> png = testing::PngBytes(2, 2, Rgba8(1, 2, 3, 255));
    b.Push("images", {{"bufferView", b.View(png.data(), png.size())}});
    b.Push("textures", {{"source", 0}});
    b.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    for (const std::vector<std::uint8_t>& good : {b.Glb(), b.Gltf()}) {
        // Success needs no check, since some changes leave a valid file, such as a new letter in a
        // name. Any exception other than LoadError escapes from here and fails the test.
        const auto tryLoad = [](const std::vector<std::uint8_t>& bytes) {
            try {
                Load(bytes);
            } catch (const LoadError&) {
            }
        };
        for (std::size_t size = 0; size < good.size(); ++size)
            tryLoad(std::vector<std::uint8_t>(good.begin(), good.begin() + size));
        for (std::size_t i = 0; i < good.size(); ++i) {
            // Flipping the bit 0x20 swaps the case of a letter and turns { into [ and } into ], so
            // the text stays printable there while its structure changes.
            for (const std::uint8_t value :
                 {std::uint8_t{0}, std::uint8_t{0xff}, static_cast<std::uint8_t>(good[i] ^ 0x20)}) {
                // Starts from the good bytes each time, so damage never adds up. Each form is
                // loaded about four times per byte of its length, so a larger model costs more
                // loads as well as longer ones.
                std::vector<std::uint8_t> bytes = good;
                bytes[i] = value;
                tryLoad(bytes);
            }
        }
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Binary mode keeps line endings as they are. A path that cannot be opened gives an empty vector,
// not an exception.
std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The committed car, as the yard uses it.
TEST(CarModelTest, HasItsPartsWhereACarHasThem) {
    // Climbs three levels from this source file's folder to find the assets, so the test does not
    // count on being run from a fixed folder, but moving the file means changing the path.
    const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path() / "../../../assets/models";
    const GltfModel car = LoadGltf(ReadWhole(folder / "car.gltf"), "assets/models/car.gltf",
                                   [&](const std::string& uri) { return ReadWhole(folder / uri); });

    std::vector<std::string> roots;
    for (int r : car.roots) roots.push_back(car.nodes[static_cast<std::size_t>(r)].name);
    EXPECT_EQ(roots,
              (std::vector<std::string>{"Body", "Wheel FL", "Wheel FR", "Wheel BL", "Wheel BR",
                                        "Bumper Front", "Bumper Back", "Spoiler"}));
    // A negative index from FindNode would become a huge one in the cast, and at() would throw
    // instead of reading outside the list.
    const auto node = [&](const char* name) -> const GltfNode& {
        return car.nodes.at(static_cast<std::size_t>(car.FindNode(name)));
    };
    // Front towards -z, left towards -x; the wheels stand on the ground and share one mesh.
    const int wheelMesh = node("Wheel FL").mesh;
    for (const auto& [name, x, z] : {std::tuple{"Wheel FL", -1, -1}, std::tuple{"Wheel FR", 1, -1},
                                     std::tuple{"Wheel BL", -1, 1}, std::tuple{"Wheel BR", 1, 1}}) {
        const GltfNode& wheel = node(name);
        EXPECT_EQ(wheel.mesh, wheelMesh) << name;
        // Multiplying by the expected sign lets one comparison serve both sides: a left wheel at x
        // = -0.8 gives 0.8, while one on the wrong side gives a negative number.
        EXPECT_GT(wheel.translation.x * static_cast<float>(x), 0.5f) << name;
        EXPECT_GT(wheel.translation.z * static_cast<float>(z), 1.0f) << name;
        const Bounds& b = car.meshes[static_cast<std::size_t>(wheelMesh)].mesh->bounds();
        // Taking the mesh as centred on its node, the wheel touches y = 0 when its centre is as
        // high as half its height.
        EXPECT_NEAR(wheel.translation.y - b.extents().y, 0.0f, 1e-4f) << name;
    }
    EXPECT_EQ(node("Bumper Front").mesh, node("Bumper Back").mesh);
    EXPECT_LT(node("Bumper Front").translation.z, -1.9f);

    // About a real car's size: the box around every part.
    glm::vec3 lo(1e9f), hi(-1e9f);
    // Only roots are visited, so a part placed under another node would not be measured, and each
    // root must have a mesh. The box starts inside out, so the first point sets both corners.
    for (int r : car.roots) {
        const GltfNode& n = car.nodes[static_cast<std::size_t>(r)];
        for (const glm::vec3& v : car.meshes[static_cast<std::size_t>(n.mesh)].mesh->vertices()) {
            // Scale, then rotation, then translation is the order glTF gives a node's parts. Since
            // a root has no parent, the result is already its place in the car.
            const glm::vec3 p = n.translation + n.rotation * (n.scale * v);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    EXPECT_NEAR(hi.x - lo.x, 1.8f, 0.05f);
    EXPECT_NEAR(hi.y - lo.y, 1.4f, 0.05f);
    EXPECT_NEAR(hi.z - lo.z, 4.2f, 0.05f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);

    // A body to dent and paint: a few thousand vertices, uvs, a sub-mesh per material.
    const GltfMesh& body = car.meshes.at(static_cast<std::size_t>(node("Body").mesh));
    EXPECT_GT(body.mesh->vertices().size(), 3000u);
    EXPECT_EQ(body.mesh->uv().size(), body.mesh->vertices().size());
    std::vector<std::string> materials;
    for (int m : body.materials)
        materials.push_back(car.materials[static_cast<std::size_t>(m)]->name);
    EXPECT_EQ(materials,
              (std::vector<std::string>{"Paint", "Glass", "Trim", "Headlight", "Tail Light"}));
    // Sub-mesh 1 is the glass because sub-meshes follow the order of the material list checked
    // just above.
    const SubMeshDescriptor glass = body.mesh->GetSubMesh(1);
    EXPECT_GT(glass.bounds.min().y, 0.8f) << "windows above the belt line";
    // The wheel's faces are textured with one shared picture.
    const GltfMesh& wheel = car.meshes.at(static_cast<std::size_t>(wheelMesh));
    ASSERT_EQ(wheel.materials.size(), 2u);
    const auto& rim = car.materials[static_cast<std::size_t>(wheel.materials[1])];
    ASSERT_NE(rim->baseColorTexture, nullptr);
    EXPECT_EQ(rim->baseColorTexture,
              car.materials[static_cast<std::size_t>(wheel.materials[0])]->baseColorTexture);
}

}  // namespace
}  // namespace engine
