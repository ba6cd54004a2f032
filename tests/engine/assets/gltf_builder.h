#pragma once
// glTF files made in memory for the loader's tests: a JSON document and one binary buffer,
// written as a .glb, as a .gltf with the buffer in a data: URI, or with the buffer in a file of
// its own.

#include <cstdint>
#include <cstring>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine::testing {

class GltfBuilder {
public:
    using json = nlohmann::json;

    GltfBuilder() {
        doc["asset"] = {{"version", "2.0"}};
        doc["buffers"] = json::array({json{{"byteLength", 0}}});
    }

    /// Appends bytes to the binary buffer (4-byte aligned) as a new bufferView.
    int View(const void* data, std::size_t size, int stride = 0) {
        while (bin.size() % 4) bin.push_back(0);
        json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", size}};
        if (stride) view["byteStride"] = stride;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), p, p + size);
        doc["buffers"][0]["byteLength"] = bin.size();
        return Push("bufferViews", view);
    }
    int Accessor(int view, int componentType, std::size_t count, const char* type,
                 std::size_t offset = 0) {
        json a = {{"bufferView", view},
                  {"componentType", componentType},
                  {"count", count},
                  {"type", type}};
        if (offset) a["byteOffset"] = offset;
        return Push("accessors", a);
    }
    template <class T>
    int Data(const std::vector<T>& values, int componentType, const char* type) {
        return Accessor(View(values.data(), values.size() * sizeof(T)), componentType,
                        values.size(), type);
    }
    int Push(const char* section, json item) {
        if (!doc.contains(section)) doc[section] = json::array();
        doc[section].push_back(std::move(item));
        return static_cast<int>(doc[section].size() - 1);
    }

    /// The document as a .gltf, with the buffer in a data: URI.
    std::vector<std::uint8_t> Gltf() const {
        json d = doc;
        if (d.contains("buffers") && !d["buffers"].empty() && !d["buffers"][0].contains("uri"))
            d["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin);
        return Bytes(d.dump());
    }
    /// The document as a .gltf naming `uri` for the buffer (whose bytes are `bin`).
    std::vector<std::uint8_t> GltfWithBufferFile(const std::string& uri) const {
        json d = doc;
        d["buffers"][0]["uri"] = uri;
        return Bytes(d.dump());
    }
    /// The document and buffer as a .glb.
    std::vector<std::uint8_t> Glb() const {
        std::string text = doc.dump();
        while (text.size() % 4) text += ' ';
        std::vector<std::uint8_t> padded = bin;
        while (padded.size() % 4) padded.push_back(0);
        std::vector<std::uint8_t> out;
        const auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        u32(static_cast<std::uint32_t>(12 + 8 + text.size() +
                                       (padded.empty() ? 0 : 8 + padded.size())));
        u32(static_cast<std::uint32_t>(text.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        if (!padded.empty()) {
            u32(static_cast<std::uint32_t>(padded.size()));
            u32(0x004E4942);
            out.insert(out.end(), padded.begin(), padded.end());
        }
        return out;
    }

    static std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
    static std::string Base64(const std::vector<std::uint8_t>& data) {
        static const char* kAlphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        std::size_t i = 0;
        for (; i + 2 < data.size(); i += 3) {
            const std::uint32_t v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
            for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
        }
        if (i + 1 == data.size()) {
            const std::uint32_t v = data[i] << 16;
            out += kAlphabet[(v >> 18) & 63];
            out += kAlphabet[(v >> 12) & 63];
            out += "==";
        } else if (i + 2 == data.size()) {
            const std::uint32_t v = data[i] << 16 | data[i + 1] << 8;
            out += kAlphabet[(v >> 18) & 63];
            out += kAlphabet[(v >> 12) & 63];
            out += kAlphabet[(v >> 6) & 63];
            out += '=';
        }
        return out;
    }
    json doc;
    std::vector<std::uint8_t> bin;
};

/// A unit quad in the xy plane (positions, normals, uvs, 16-bit indices) as mesh 0 "Quad" with
/// material 0 "Red" (a texture-less colour), under node 1 "Child" of node 0 "Root".
/// Accessors: 0 positions, 1 normals, 2 uvs, 3 indices.
inline GltfBuilder QuadModel() {
    GltfBuilder b;
    const std::vector<glm::vec3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<glm::vec3> normals(4, glm::vec3(0, 0, 1));
    const std::vector<glm::vec2> uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
    const int p = b.Data(positions, 5126, "VEC3");
    const int n = b.Data(normals, 5126, "VEC3");
    const int t = b.Data(uvs, 5126, "VEC2");
    const int i = b.Data(indices, 5123, "SCALAR");
    b.Push("materials", {{"name", "Red"},
                         {"pbrMetallicRoughness",
                          {{"baseColorFactor", {0.8, 0.1, 0.1, 1.0}}, {"roughnessFactor", 0.25}}}});
    b.Push("meshes", {{"name", "Quad"},
                      {"primitives",
                       nlohmann::json::array(
                           {{{"attributes", {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}}},
                             {"indices", i},
                             {"material", 0}}})}});
    b.Push("nodes", {{"name", "Root"}, {"children", {1}}});
    b.Push("nodes", {{"name", "Child"},
                     {"mesh", 0},
                     {"translation", {1, 2, 3}},
                     {"rotation", {0, 0.7071068, 0, 0.7071068}},
                     {"scale", {2, 2, 2}}});
    b.doc["scenes"] = nlohmann::json::array({{{"nodes", {0}}}});
    b.doc["scene"] = 0;
    return b;
}

}  // namespace engine::testing
