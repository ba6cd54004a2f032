/*
 * Turns the bytes of a glTF file into nodes, scene roots, materials and meshes that refer to each
 * other by index. LoadGltf makes a fresh Loader for each call, and its Load runs the steps in a
 * fixed order, since later ones lean on earlier ones: scenes test the parents the node step set,
 * and meshes check material numbers against the finished material list. Indices keep the file's
 * own numbering throughout. Textures are decoded on demand while materials are read, and running
 * totals of texels, vertices and indices hold the whole model to GltfLimits.
 */
#include "engine/assets/gltf_model.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <limits>
#include <utility>

#include "engine/assets/gltf_reader.h"

namespace engine {
namespace {

using gltf::Container;
using gltf::json;
using gltf::Place;
using gltf::PrimitivePlace;

// Builds the model on what the reader checked: images and materials, meshes, the node tree and
// the scenes.
class Loader : public gltf::Reader {
public:
    Loader(const std::string& file, const GltfFileReader& readFile) : Reader(file, readFile) {}

    // Meant to run once per Loader: textureImages_ and the three totals are only added to, so a
    // second run would start from the first one's values.
    GltfModel Load(std::span<const std::uint8_t> bytes);

private:
    void ReadImagesAndTextures();
    std::shared_ptr<Texture> DecodeImage(std::size_t image);
    void ReadMaterials(GltfModel& model);
    void ReadMeshes(GltfModel& model);
    void ReadNodes(GltfModel& model);
    void ReadScenes(GltfModel& model);

    // Indexed by glTF texture number; it is the middle step from a material's texture to an entry
    // of images_.
    std::vector<int> textureImages_;  // image of each texture, -1 none
    // One slot per image of the file, null until DecodeImage first needs it.
    std::vector<std::shared_ptr<Texture>> images_;
    // Counts the decoded images only, each of them once.
    std::int64_t imageTexels_ = 0;
    // Totals over all meshes, kept in 64 bits so that adding a primitive's count cannot wrap
    // before the limit is tested.
    std::int64_t vertices_ = 0, indices_ = 0;
};

// Checks every image entry but decodes none, so a faulty entry is refused even when no material
// uses it. The checks also let DecodeImage read the fields without testing them again.
void Loader::ReadImagesAndTextures() {
    const json& images = List(*doc_, "images", "");
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string place = Place("image", i);
        const json& image = ObjectAt(images, i, place);
        const bool hasUri = image.find("uri") != image.end();
        const int view = OptionalIndex(image, "bufferView", place, views_.size(), "bufferView");
        // The two sides are equal when both sources are given or when neither is; both cases are
        // refused.
        if (hasUri == (view >= 0)) Fail(place, "must have either a \"uri\" or a \"bufferView\"");
        const std::string mime = OptionalString(image, "mimeType", place);
        // An image without a mimeType passes here; the PNG decoder then judges its bytes.
        if (!mime.empty() && mime != "image/png")
            Fail(place, "is " + mime + "; only PNG images are supported");
        // The value is dropped, as only the check matters: DecodeImage later takes the uri as a
        // string without testing its type.
        if (hasUri) (void)OptionalString(image, "uri", place);
    }
    images_.assign(images.size(), nullptr);
    const json& textures = List(*doc_, "textures", "");
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const std::string place = Place("texture", i);
        const json& texture = ObjectAt(textures, i, place);
        // A texture without a source is stored as -1 and refused only if a material uses it.
        textureImages_.push_back(OptionalIndex(texture, "source", place, images.size(), "image"));
    }
}

// Decodes an image on first use and returns the same Texture afterwards, so materials that name
// one image share it. The index must be below images_.size(), and doc_ must still point at the
// document.
std::shared_ptr<Texture> Loader::DecodeImage(std::size_t index) {
    if (images_[index]) return images_[index];
    const std::string place = Place("image", index);
    const json& image = doc_->at("images").at(index);
    // Holds the bytes read from a uri for as long as the span looks at them; an image in a buffer
    // view is used in place, without a copy.
    std::vector<std::uint8_t> owned;
    std::span<const std::uint8_t> bytes;
    const auto uri = image.find("uri");
    if (uri != image.end()) {
        owned = ReadUri(uri->get<std::string>(), place);
        bytes = owned;
    } else {
        bytes = views_[image.at("bufferView").get<std::size_t>()].bytes;
    }
    std::shared_ptr<Texture> texture = Texture::DecodePng(bytes, file_, place);
    // The width is widened before the multiplication, so the product is worked out in 64 bits. The
    // limit is 2^25 texels: two 4096 x 4096 images (2^24 each) just fit, and one more texel is
    // refused.
    imageTexels_ += static_cast<std::int64_t>(texture->width()) * texture->height();
    if (imageTexels_ > GltfLimits::kMaxImageTexels)
        Fail(place, "the model's images hold more than " +
                        std::to_string(GltfLimits::kMaxImageTexels) + " texels in all");
    images_[index] = texture;
    return texture;
}

// Adds one material per entry, in file order, so a primitive's material number indexes
// model.materials directly. Fields the file leaves out keep the defaults of Material.
void Loader::ReadMaterials(GltfModel& model) {
    const json& list = List(*doc_, "materials", "");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("material", i);
        const json& m = ObjectAt(list, i, place);
        auto material = std::make_shared<Material>();
        material->name = OptionalString(m, "name", place);
        const std::string alphaMode = OptionalString(m, "alphaMode", place);
        if (!alphaMode.empty() && alphaMode != "OPAQUE" && alphaMode != "MASK" &&
            alphaMode != "BLEND")
            Fail(place, "\"alphaMode\" must be OPAQUE, MASK or BLEND");
        if (const auto emissive = OptionalNumbers<3>(m, "emissiveFactor", place)) {
            // One glow strength: the lit shader shows a share of the base colour unlit.
            const double glow = std::max({(*emissive)[0], (*emissive)[1], (*emissive)[2]});
            // The largest value bounds all three from above, and the smallest bounds them from
            // below. (0.2, 0.5, 0.1) gives an emission of 0.5, while (0.5, -0.1, 0) passes the
            // first two tests and is refused by the last.
            if (glow < 0.0 || glow > 1.0 ||
                std::min({(*emissive)[0], (*emissive)[1], (*emissive)[2]}) < 0.0)
                Fail(place, "\"emissiveFactor\" values must be from 0 to 1");
            material->emission = static_cast<float>(glow);
        }
        const auto pbr = m.find("pbrMetallicRoughness");
        if (pbr != m.end()) {
            if (!pbr->is_object()) Fail(place, "\"pbrMetallicRoughness\" must be a JSON object");
            // The alpha stored here is provisional: unless the mode is BLEND it is set back to 1
            // further down, so that step has to stay after this one.
            if (const auto factor = OptionalNumbers<4>(*pbr, "baseColorFactor", place)) {
                for (int c = 0; c < 4; ++c) {
                    const double v = (*factor)[static_cast<std::size_t>(c)];
                    if (v < 0.0 || v > 1.0)
                        Fail(place, "\"baseColorFactor\" values must be from 0 to 1");
                    material->color[c] = static_cast<float>(v);
                }
            }
            if (const auto roughness = OptionalNumber(*pbr, "roughnessFactor", place)) {
                // The range keeps the derived specular within 0 to 1: a roughness of 0.25 gives
                // 0.75.
                if (*roughness < 0.0 || *roughness > 1.0)
                    Fail(place, "\"roughnessFactor\" must be from 0 to 1");
                // The lit shader has one highlight: a smooth surface shines, a rough one not.
                material->specular = static_cast<float>(1.0 - *roughness);
            }
            const auto texture = pbr->find("baseColorTexture");
            if (texture != pbr->end()) {
                if (!texture->is_object())
                    Fail(place, "\"baseColorTexture\" must be a JSON object");
                // The reference takes two steps: the material names a texture, and textureImages_
                // turns that into an image. Both can be missing, and each has its own error.
                const int index =
                    OptionalIndex(*texture, "index", place, textureImages_.size(), "texture");
                if (index < 0) Fail(place, "\"baseColorTexture\" has no \"index\"");
                if (OptionalInt(*texture, "texCoord", place, 0, 1 << 16).value_or(0) != 0)
                    Fail(place,
                         "\"baseColorTexture\" uses a \"texCoord\" other than 0; only "
                         "TEXCOORD_0 is supported");
                const int image = textureImages_[static_cast<std::size_t>(index)];
                if (image < 0)
                    Fail(Place("texture", static_cast<std::size_t>(index)),
                         "has no \"source\" image");
                material->baseColorTexture = DecodeImage(static_cast<std::size_t>(image));
            }
        }
        // Only a blended material shows its alpha.
        if (alphaMode != "BLEND") material->color.a = 1.0f;
        model.materials.push_back(std::move(material));
    }
}

// Fills in normals for a primitive that has none, smoothing across shared vertices. The indices
// must already count from the start of the merged arrays, and the normals from `first` on must be
// zero, because the face normals are summed onto them.
void AddNormals(const std::vector<glm::vec3>& positions, std::size_t first,
                const std::vector<std::uint32_t>& indices, std::vector<glm::vec3>& normals) {
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The cross product is left unnormalized: its length is twice the triangle's area, so
        // larger triangles weigh more in the sum. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1),
        // so counter-clockwise faces point at the viewer.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Starts at `first`, because the normals before it belong to earlier primitives and are
    // finished.
    for (std::size_t i = first; i < normals.size(); ++i) {
        const float length = glm::length(normals[i]);
        // A vertex in no triangle, or only in triangles without area, has a zero sum and gets the
        // up direction instead of a division by zero. A NaN or infinite length ends up there too.
        normals[i] = length > 0.0f && std::isfinite(length) ? normals[i] / length
                                                            : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// Merges the primitives of each mesh into one set of vertex arrays and one index list, with a run
// of indices per primitive. If primitive 0 has 4 vertices and 6 indices, and primitive 1 has 3
// vertices indexed 0 1 2, the second is stored as 4 5 6 in a run that starts at 6 and is 3 long.
void Loader::ReadMeshes(GltfModel& model) {
    const json& list = List(*doc_, "meshes", "");
    for (std::size_t m = 0; m < list.size(); ++m) {
        const std::string meshPlace = Place("mesh", m);
        const json& meshJson = ObjectAt(list, m, meshPlace);
        GltfMesh out;
        out.name = OptionalString(meshJson, "name", meshPlace);
        const json& primitives = List(meshJson, "primitives", meshPlace);
        if (primitives.empty()) Fail(meshPlace, "has no primitives");
        std::vector<glm::vec3> positions, normals;
        std::vector<glm::vec2> uvs;
        bool anyUv = false;
        std::vector<std::uint32_t> indices;
        std::vector<SubMeshDescriptor> runs;
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const std::string place = PrimitivePlace(m, p);
            const json& prim = ObjectAt(primitives, p, place);
            // A primitive without a mode draws triangles, which is glTF's default.
            const std::int64_t mode = OptionalInt(prim, "mode", place, 0, 6).value_or(4);
            if (mode != 4)
                Fail(place, "draws mode " + std::to_string(mode) +
                                "; only triangles (mode 4) are supported");
            const auto attributes = prim.find("attributes");
            if (attributes == prim.end() || !attributes->is_object())
                Fail(place, "has no \"attributes\" object");
            // Every attribute is checked, even those not used below, so the later get<int>() calls
            // read numbers known to lie within accessors_.
            for (const auto& [name, value] : attributes->items())
                (void)Index(value, place, "attribute " + name, accessors_.size(), "accessor");
            const auto positionIt = attributes->find("POSITION");
            if (positionIt == attributes->end()) Fail(place, "has no POSITION attribute");
            const int positionAccessor = positionIt->get<int>();
            const std::vector<float> p3 = ReadFloats(positionAccessor, "POSITION", 3, false, place);
            const std::size_t count = p3.size() / 3;
            // The total runs across all meshes and is tested before the arrays grow. The limits on
            // vertices and indices also keep the casts to 32-bit types below within range.
            vertices_ += static_cast<std::int64_t>(count);
            if (vertices_ > GltfLimits::kMaxVertices)
                Fail(place, "the model holds more than " +
                                std::to_string(GltfLimits::kMaxVertices) + " vertices");
            // Where this primitive's vertices begin in the merged arrays; its normals, uvs and
            // indices are all placed by it.
            const std::size_t first = positions.size();
            for (std::size_t i = 0; i < count; ++i)
                positions.emplace_back(p3[3 * i], p3[3 * i + 1], p3[3 * i + 2]);

            // Normals and uvs are stored per vertex at first + i, so a different count would leave
            // gaps or write past this primitive's vertices.
            const auto sameCount = [&](const char* name, std::size_t n) {
                if (n != count)
                    Fail(place, std::string(name) + " has " + std::to_string(n) +
                                    " elements, but POSITION has " + std::to_string(count));
            };
            std::vector<float> n3, t2;
            if (const auto it = attributes->find("NORMAL"); it != attributes->end()) {
                n3 = ReadFloats(it->get<int>(), "NORMAL", 3, false, place);
                sameCount("NORMAL", n3.size() / 3);
            }
            if (const auto it = attributes->find("TEXCOORD_0"); it != attributes->end()) {
                t2 = ReadFloats(it->get<int>(), "TEXCOORD_0", 2, true, place);
                sameCount("TEXCOORD_0", t2.size() / 2);
                anyUv = true;
            }

            std::vector<std::uint32_t> local;
            const int indexAccessor =
                OptionalIndex(prim, "indices", place, accessors_.size(), "accessor");
            if (indexAccessor >= 0) {
                local = ReadIndices(indexAccessor, place);
                // Tested while the indices still count from the primitive's own vertex 0. Once
                // `first` is added, a bad index could land on a vertex of another primitive and go
                // unnoticed.
                for (std::size_t i = 0; i < local.size(); ++i)
                    if (local[i] >= count)
                        Fail(place, "index " + std::to_string(local[i]) + " (number " +
                                        std::to_string(i) + ") is beyond its " +
                                        std::to_string(count) + " vertices");
            } else {
                // Without indices the vertices are taken in order, three to a triangle, so 6
                // vertices become 0 1 2 3 4 5.
                local.resize(count);
                for (std::size_t i = 0; i < count; ++i) local[i] = static_cast<std::uint32_t>(i);
            }
            // Applies to both cases: 7 indices, or 7 vertices without indices, are refused.
            if (local.size() % 3 != 0)
                Fail(place, std::to_string(local.size()) +
                                (indexAccessor >= 0 ? " indices" : " vertices") +
                                " do not make whole triangles");
            indices_ += static_cast<std::int64_t>(local.size());
            if (indices_ > GltfLimits::kMaxIndices)
                Fail(place, "the model holds more than " + std::to_string(GltfLimits::kMaxIndices) +
                                " indices");

            // Checked against the materials already built, so ReadMaterials must have run. A
            // primitive that names none still adds -1, which keeps out.materials in step with the
            // runs.
            const int material =
                OptionalIndex(prim, "material", place, model.materials.size(), "material");
            out.materials.push_back(material);

            const std::size_t start = indices.size();
            // Shifts the indices to the merged arrays. AddNormals below relies on this, as it
            // looks up the merged positions.
            for (std::uint32_t& i : local) i += static_cast<std::uint32_t>(first);
            indices.insert(indices.end(), local.begin(), local.end());
            // Adds zeros for the new vertices only; the normals of earlier primitives stay as they
            // are.
            normals.resize(positions.size(), glm::vec3(0.0f));
            if (!n3.empty()) {
                for (std::size_t i = 0; i < count; ++i)
                    normals[first + i] = glm::vec3(n3[3 * i], n3[3 * i + 1], n3[3 * i + 2]);
            } else {
                AddNormals(positions, first, local, normals);
            }
            // Grown for each primitive, with or without uvs, to stay level with the positions.
            // Vertices without uvs keep (0, 0), and if no primitive has any, the mesh is given
            // none.
            uvs.resize(positions.size(), glm::vec2(0.0f));
            for (std::size_t i = 0; i < t2.size() / 2; ++i)
                uvs[first + i] = glm::vec2(t2[2 * i], t2[2 * i + 1]);
            runs.push_back({static_cast<int>(start), static_cast<int>(local.size()), 0, {}, 0, 0});
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        if (anyUv) mesh->SetUV(uvs);
        mesh->SetTriangles(indices);
        // One sub-mesh per primitive, in the same order as out.materials, so one number serves for
        // both.
        mesh->SetSubMeshCount(static_cast<int>(runs.size()));
        for (std::size_t r = 0; r < runs.size(); ++r)
            mesh->SetSubMesh(static_cast<int>(r), runs[r]);
        mesh->RecalculateBounds();
        out.mesh = std::move(mesh);
        model.meshes.push_back(std::move(out));
    }
}

// Reads each node's placement and links parents and children, then proves that the links form
// trees of limited depth. All nodes are created up front because a child may stand later in the
// file than its parent.
void Loader::ReadNodes(GltfModel& model) {
    const json& list = List(*doc_, "nodes", "");
    model.nodes.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = Place("node", i);
        const json& n = ObjectAt(list, i, place);
        GltfNode& node = model.nodes[i];
        node.name = OptionalString(n, "name", place);
        // Counted from the document, since model.meshes is still empty when the nodes are read.
        node.mesh = OptionalIndex(n, "mesh", place, List(*doc_, "meshes", "").size(), "mesh");
        const auto matrix = OptionalNumbers<16>(n, "matrix", place);
        const auto t = OptionalNumbers<3>(n, "translation", place);
        const auto r = OptionalNumbers<4>(n, "rotation", place);
        const auto s = OptionalNumbers<3>(n, "scale", place);
        if (matrix && (t || r || s))
            Fail(place, "has both a \"matrix\" and translation, rotation or scale");
        if (matrix) {
            glm::mat4 m(1.0f);
            for (int c = 0; c < 4; ++c)
                for (int row = 0; row < 4; ++row)
                    m[c][row] =
                        static_cast<float>((*matrix)[static_cast<std::size_t>(4 * c + row)]);
            // m[c][3] is the bottom row; any other values there could not be expressed as
            // translation, rotation and scale.
            if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] != 1.0f)
                Fail(place, "\"matrix\" is not a placement (its last row must be 0 0 0 1)");
            node.translation = glm::vec3(m[3]);
            glm::mat3 basis(m);
            // The length of each column is the scale along that axis: a first column of (0, 2, 0)
            // gives a scale.x of 2.
            node.scale =
                glm::vec3(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2]));
            // A negative determinant means the matrix mirrors, which a quaternion cannot hold, so
            // the sign goes into scale.x. For diag(-1, 1, 1) the scale becomes (-1, 1, 1), and
            // dividing the first column by -1 leaves the identity as the rotation.
            if (glm::determinant(basis) < 0.0f) node.scale.x = -node.scale.x;
            // With a zero scale the columns cannot be divided back to unit length, so the rotation
            // keeps its default of identity.
            if (node.scale.x != 0.0f && node.scale.y != 0.0f && node.scale.z != 0.0f) {
                for (int c = 0; c < 3; ++c) basis[c] /= node.scale[c];
                node.rotation = glm::normalize(glm::quat_cast(basis));
            }
        } else {
            if (t) node.translation = glm::vec3((*t)[0], (*t)[1], (*t)[2]);
            if (r) {
                // glTF writes x, y, z, w; glm takes w first.
                const glm::quat q(static_cast<float>((*r)[3]), static_cast<float>((*r)[0]),
                                  static_cast<float>((*r)[1]), static_cast<float>((*r)[2]));
                const float length = glm::length(q);
                // Written as a negated comparison so that a NaN length is refused as well. Lengths
                // other than 1 are accepted and divided out: (0, 0, 0, 2) becomes the identity.
                if (!(length > 1e-6f) || !std::isfinite(length))
                    Fail(place, "\"rotation\" is not a rotation (its length is zero)");
                node.rotation = q / length;
            }
            if (s) node.scale = glm::vec3((*s)[0], (*s)[1], (*s)[2]);
        }
        // One NaN or infinite component makes the whole sum non-finite. Numbers too large for a
        // float have become infinite by now and are caught here.
        if (!std::isfinite(node.translation.x + node.translation.y + node.translation.z) ||
            !std::isfinite(node.scale.x + node.scale.y + node.scale.z))
            Fail(place, "its placement is not made of finite numbers");
        const json& children = List(n, "children", place);
        for (std::size_t c = 0; c < children.size(); ++c) {
            const int child =
                Index(children[c], place, "child " + std::to_string(c), list.size(), "node");
            GltfNode& childNode = model.nodes[static_cast<std::size_t>(child)];
            // Also refuses a child that the same node lists twice, as its parent is already set
            // the second time. A node that lists itself gets past this and is caught by the loop
            // check below.
            if (childNode.parent >= 0)
                Fail(Place("node", static_cast<std::size_t>(child)),
                     "has two parents (node " + std::to_string(childNode.parent) + " and node " +
                         std::to_string(i) + ")");
            childNode.parent = static_cast<int>(i);
            node.children.push_back(child);
        }
    }
    // Every node has at most one parent now, so following parents either ends or loops.
    // 0: not seen, 1: on the chain being followed, 2: known to end, with its depth.
    std::vector<int> state(model.nodes.size(), 0), depth(model.nodes.size(), 0);
    std::vector<int> chain;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        // Climbs from node i until it passes a root or meets a node seen before. Each node joins a
        // chain only once, so the total work grows with the number of nodes, and no recursion is
        // needed.
        chain.clear();
        int at = static_cast<int>(i);
        while (at >= 0 && state[static_cast<std::size_t>(at)] == 0) {
            state[static_cast<std::size_t>(at)] = 1;
            chain.push_back(at);
            at = model.nodes[static_cast<std::size_t>(at)].parent;
        }
        // Finished chains are marked 2, so a 1 can only belong to the chain being followed now:
        // the climb has come back to itself.
        if (at >= 0 && state[static_cast<std::size_t>(at)] == 1)
            Fail(Place("node", static_cast<std::size_t>(at)), "is its own ancestor");
        // Counts down from the top of the chain, starting at the depth of the known ancestor, or
        // at 0 above a root. If node 2 is under 1 and 1 is under 0, starting from 2 gives the
        // chain 2 1 0, and the depths 1, 2 and 3 go to nodes 0, 1 and 2.
        int d = at >= 0 ? depth[static_cast<std::size_t>(at)] : 0;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            depth[static_cast<std::size_t>(*it)] = ++d;
            state[static_cast<std::size_t>(*it)] = 2;
            if (d > GltfLimits::kMaxNodeDepth)
                Fail(Place("node", static_cast<std::size_t>(*it)),
                     "is nested deeper than " + std::to_string(GltfLimits::kMaxNodeDepth) +
                         " levels");
        }
    }
}

// Checks the root lists of all scenes but keeps only one of them. It needs the parents ReadNodes
// has set.
void Loader::ReadScenes(GltfModel& model) {
    const json& scenes = List(*doc_, "scenes", "");
    const int chosen = OptionalIndex(*doc_, "scene", "", scenes.size(), "scene");
    for (std::size_t s = 0; s < scenes.size(); ++s) {
        const std::string place = Place("scene", s);
        const json& scene = ObjectAt(scenes, s, place);
        const json& nodes = List(scene, "nodes", place);
        std::vector<int> roots;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const int node =
                Index(nodes[i], place, "node " + std::to_string(i), model.nodes.size(), "node");
            const GltfNode& n = model.nodes[static_cast<std::size_t>(node)];
            // A node listed as a root while it has a parent would be reached twice, once by itself
            // and once through that parent.
            if (n.parent >= 0)
                Fail(place, "lists node " + std::to_string(node) + " as a root, but it is a " +
                                "child of node " + std::to_string(n.parent));
            if (std::find(roots.begin(), roots.end(), node) != roots.end())
                Fail(place, "lists node " + std::to_string(node) + " twice");
            roots.push_back(node);
        }
        // `chosen` is -1 when the file names no default scene, and the maximum turns that into
        // scene 0.
        if (static_cast<int>(s) == std::max(chosen, 0)) model.roots = roots;
    }
    // Without scenes, the nodes that have no parent become the roots, in file order.
    if (scenes.empty())
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].parent < 0) model.roots.push_back(static_cast<int>(i));
}

GltfModel Loader::Load(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) Fail("", "is empty");
    // Has to outlive the steps below, because doc_ points into it.
    const Container container = ReadContainer(bytes);
    doc_ = &container.doc;
    CheckAsset(container.doc);
    ReadBuffers(container);
    ReadBufferViews();
    ReadAccessors();
    ReadImagesAndTextures();
    GltfModel model;
    // The cheap structure first; images are decoded and meshes built last.
    ReadNodes(model);
    // Must follow ReadNodes, as it tests the parents set there.
    ReadScenes(model);
    ReadMaterials(model);
    ReadMeshes(model);
    // The document dies with `container` when this function returns, so the pointer to it is
    // cleared first.
    doc_ = nullptr;
    return model;
}

// Compares names exactly, from the front, so the first of several equal names wins. An empty name
// matches the first item whose own name is empty.
template <class T>
int FindByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int GltfModel::FindNode(std::string_view name) const { return FindByName(nodes, name); }
int GltfModel::FindMesh(std::string_view name) const { return FindByName(meshes, name); }
// Has its own loop because materials are held by pointer, while FindByName reads `name` from the
// items themselves.
int GltfModel::FindMaterial(std::string_view name) const {
    for (std::size_t i = 0; i < materials.size(); ++i)
        if (materials[i]->name == name) return static_cast<int>(i);
    return -1;
}

// Each call gets its own Loader, so the totals start at zero and no decoded image carries over
// from one model to the next.
GltfModel LoadGltf(std::span<const std::uint8_t> bytes, const std::string& file,
                   const GltfFileReader& readFile) {
    return Loader(file, readFile).Load(bytes);
}

}  // namespace engine
