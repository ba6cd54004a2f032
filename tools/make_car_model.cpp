// Writes the yard's car as a glTF model: car.gltf, car.bin and car_wheel.png in the folder
// given (assets/models). The output is the same bytes on every run, so the committed files can
// be checked against this program.
//
//     make_car_model assets/models
//
// The car is about 4.2 m long, 1.8 m wide and 1.4 m high, +y up, its front towards -z, standing
// on y = 0. Nodes: "Body" (sub-meshes paint, glass, trim, headlights, tail lights), "Wheel FL",
// "Wheel FR", "Wheel BL", "Wheel BR" (one shared mesh, its textured face outward), "Bumper
// Front", "Bumper Back" (one shared mesh) and "Spoiler". The body is one smooth, dentable
// surface of a few thousand vertices with uvs to paint (the rounded box's net, warped).

#include <stb_image_write.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/mesh/primitives.h"

namespace {

constexpr float kHalfWidth = 0.9f;
constexpr float kHalfLength = 2.0f;  // of the body; the bumpers reach 0.11 further
constexpr float kSill = 0.22f;       // underside between the wheels
constexpr float kBelt = 0.98f;       // bottom of the side windows
constexpr float kRoof = 1.36f;       // before the roof's arch across
constexpr float kWheelRadius = 0.34f;
constexpr float kWheelWidth = 0.22f;
constexpr float kWheelX = 0.78f;
constexpr float kFrontAxle = -1.3f, kRearAxle = 1.3f;
constexpr float kArchRadius = 0.42f;

// A smooth curve through (x, y) keys with no overshoot between them (Fritsch and Carlson).
class Profile {
public:
    explicit Profile(std::vector<glm::vec2> keys) : keys_(std::move(keys)) {
        const std::size_t n = keys_.size();
        std::vector<float> slope(n - 1);
        for (std::size_t i = 0; i + 1 < n; ++i)
            slope[i] = (keys_[i + 1].y - keys_[i].y) / (keys_[i + 1].x - keys_[i].x);
        tangent_.assign(n, 0.0f);
        tangent_[0] = slope[0];
        tangent_[n - 1] = slope[n - 2];
        for (std::size_t i = 1; i + 1 < n; ++i)
            tangent_[i] = slope[i - 1] * slope[i] <= 0.0f ? 0.0f : 0.5f * (slope[i - 1] + slope[i]);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (slope[i] == 0.0f) {
                tangent_[i] = tangent_[i + 1] = 0.0f;
                continue;
            }
            const float a = tangent_[i] / slope[i], b = tangent_[i + 1] / slope[i];
            const float h = a * a + b * b;
            if (h > 9.0f) {
                const float t = 3.0f / std::sqrt(h);
                tangent_[i] = t * a * slope[i];
                tangent_[i + 1] = t * b * slope[i];
            }
        }
    }

    float operator()(float x) const {
        if (x <= keys_.front().x) return keys_.front().y;
        if (x >= keys_.back().x) return keys_.back().y;
        std::size_t i = 0;
        while (keys_[i + 1].x < x) ++i;
        const float h = keys_[i + 1].x - keys_[i].x, t = (x - keys_[i].x) / h;
        const float t2 = t * t, t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * keys_[i].y + (t3 - 2 * t2 + t) * h * tangent_[i] +
               (-2 * t3 + 3 * t2) * keys_[i + 1].y + (t3 - t2) * h * tangent_[i + 1];
    }

private:
    std::vector<glm::vec2> keys_;
    std::vector<float> tangent_;
};

float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Height of the body's top along its length (front at -z): nose, bonnet, windscreen, roof,
// rear window, boot lid, tail.
const Profile& Roofline() {
    static const Profile profile({{-2.0f, 0.70f},
                                  {-1.85f, 0.85f},
                                  {-1.2f, 0.94f},
                                  {-0.55f, 1.0f},
                                  {0.05f, 1.36f},
                                  {0.85f, 1.34f},
                                  {1.45f, 1.05f},
                                  {1.9f, 1.02f},
                                  {2.0f, 0.88f}});
    return profile;
}

// Height of the underside: the sill, lifted in an arch over each wheel and a little under the
// overhangs.
float Underside(float z) {
    float y = kSill + 0.08f * SmoothStep(1.75f, 2.0f, std::abs(z));
    for (const float axle : {kFrontAxle, kRearAxle}) {
        const float d = std::abs(z - axle);
        if (d < kArchRadius)
            y = std::max(y, kWheelRadius + std::sqrt(kArchRadius * kArchRadius - d * d));
    }
    return y;
}

// 1 along the cabin (between the windscreen's foot and the rear window's), easing to 0.
float CabinWeight(float z) {
    return SmoothStep(-0.75f, -0.2f, z) * (1.0f - SmoothStep(1.1f, 1.6f, z));
}

// A point of the rounded box (x across, y in [-0.5, 0.5], z along) moved onto the car.
glm::vec3 Warp(const glm::vec3& p) {
    const float s = p.y + 0.5f;  // 0 underneath, 1 on top
    const float z = p.z;
    const float bottom = Underside(z), top = Roofline()(z);
    float y = bottom + s * (top - bottom);
    // The bonnet, roof and boot arch a little across.
    const float across = p.x / kHalfWidth;
    y += 0.05f * (1.0f - across * across) * std::pow(s, 6.0f);
    // The cabin leans in above the belt line; the ends narrow a little in plan.
    const float above = std::clamp((y - kBelt) / (kRoof - kBelt), 0.0f, 1.0f);
    float x = p.x * (1.0f - 0.2f * above * CabinWeight(z));
    x *= 1.0f - 0.07f * SmoothStep(1.5f, 2.0f, std::abs(z));
    return {x, y, z};
}

enum Part { kPaint, kGlass, kTrim, kHeadlight, kTailLight, kPartCount };

// Which part a quad of the body belongs to, decided on the rounded box before the warp (its
// centre `b` and normal `n` there), so that every edge between parts runs along the grid.
Part PartOf(const glm::vec3& b, const glm::vec3& n) {
    const float s = b.y + 0.5f;  // 0 underneath, 1 on top
    const float z = b.z;
    if (n.y < -0.7f || s < 0.07f) return kTrim;  // underside and sills
    // Side windows from the belt line over the shoulder, a pillar between front and rear.
    if (std::abs(n.x) > 0.3f && s > 0.7f && s < 0.975f && z > -0.3f && z < 1.2f &&
        std::abs(z - 0.45f) > 0.06f)
        return kGlass;
    // Windscreen and rear window: the top's steep stretches, inside the pillars.
    if (n.y > 0.7f && std::abs(b.x) < 0.6f && ((z > -0.5f && z < 0.0f) || (z > 0.9f && z < 1.42f)))
        return kGlass;
    if (std::abs(n.z) > 0.7f) {
        // Lamps towards the corners of the end faces, a grille between the headlights.
        if (s > 0.6f && s < 0.9f && std::abs(b.x) > 0.42f && std::abs(b.x) < 0.78f)
            return z < 0.0f ? kHeadlight : kTailLight;
        if (z < 0.0f && s > 0.5f && s < 0.85f && std::abs(b.x) < 0.34f) return kTrim;
    }
    return kPaint;
}

struct MeshData {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::vector<std::uint32_t>> parts;  // one index list per primitive
};

// The body: a rounded box cut fine, every point warped onto the car, normals averaged over the
// copies of a point (so the uv seams do not show), quads sorted into parts.
MeshData MakeBody() {
    const glm::vec3 size(2.0f * kHalfWidth, 1.0f, 2.0f * kHalfLength);
    const auto box = engine::primitives::MakeRoundedBox(size, 0.22f, {18, 12, 56});
    MeshData body;
    const auto& original = box->vertices();
    for (const glm::vec3& p : original) body.positions.push_back(Warp(p));
    body.uvs = box->uv();
    const auto& indices = box->triangles();
    std::map<std::array<float, 3>, glm::vec3> byPoint;
    const auto key = [](const glm::vec3& p) { return std::array<float, 3>{p.x, p.y, p.z}; };
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3& a = body.positions[indices[t]];
        const glm::vec3 n =
            glm::cross(body.positions[indices[t + 1]] - a, body.positions[indices[t + 2]] - a);
        for (int k = 0; k < 3; ++k) byPoint[key(original[indices[t + k]])] += n;
    }
    for (const glm::vec3& p : original) body.normals.push_back(glm::normalize(byPoint[key(p)]));
    // Two triangles per quad, in order: a quad goes to one part whole, so edges follow the grid.
    body.parts.resize(kPartCount);
    for (std::size_t q = 0; q + 5 < indices.size(); q += 6) {
        glm::vec3 centre(0.0f), normal(0.0f);
        for (int k = 0; k < 6; ++k) centre += original[indices[q + k]] / 6.0f;
        for (int k = 0; k < 6; ++k) normal += box->normals()[indices[q + k]];
        std::vector<std::uint32_t>& part = body.parts[PartOf(centre, glm::normalize(normal))];
        part.insert(part.end(), indices.begin() + static_cast<std::ptrdiff_t>(q),
                    indices.begin() + static_cast<std::ptrdiff_t>(q + 6));
    }
    return body;
}

MeshData FromMesh(const engine::Mesh& mesh, const glm::vec3& offset = glm::vec3(0.0f)) {
    MeshData out;
    for (const glm::vec3& p : mesh.vertices()) out.positions.push_back(p + offset);
    out.normals = mesh.normals();
    out.uvs = mesh.uv();
    out.parts.push_back(mesh.triangles());
    return out;
}

// Puts `more` after `into`, its primitives merged into `into`'s first.
void Append(MeshData& into, const MeshData& more) {
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), more.positions.begin(), more.positions.end());
    into.normals.insert(into.normals.end(), more.normals.begin(), more.normals.end());
    into.uvs.insert(into.uvs.end(), more.uvs.begin(), more.uvs.end());
    for (const auto& part : more.parts)
        for (std::uint32_t i : part) into.parts[0].push_back(base + i);
}

// A wheel with its axle along x: primitive 0 the tyre (tread and inner face), 1 the rim on the
// +x face. Its uvs are the cylinder's: the tread below, the inner face top left, the rim top
// right, as car_wheel.png is painted.
MeshData MakeWheel() {
    const auto cylinder = engine::primitives::MakeCylinder(kWheelRadius, kWheelWidth, 32, 2);
    MeshData wheel;
    for (const glm::vec3& p : cylinder->vertices()) wheel.positions.push_back({p.y, -p.x, p.z});
    for (const glm::vec3& n : cylinder->normals()) wheel.normals.push_back({n.y, -n.x, n.z});
    wheel.uvs = cylinder->uv();
    wheel.parts.resize(2);
    const auto& indices = cylinder->triangles();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        bool rim = true;
        for (int k = 0; k < 3; ++k) rim = rim && wheel.normals[indices[t + k]].x > 0.99f;
        auto& part = wheel.parts[rim ? 1 : 0];
        part.insert(part.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                    indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    return wheel;
}

MeshData MakeSpoiler() {
    MeshData spoiler =
        FromMesh(*engine::primitives::MakeRoundedBox({1.5f, 0.05f, 0.3f}, 0.02f, {12, 1, 3}),
                 {0.0f, 0.22f, 0.04f});
    for (const float x : {-0.5f, 0.5f})
        Append(spoiler,
               FromMesh(*engine::primitives::MakeRoundedBox({0.06f, 0.22f, 0.1f}, 0.02f, {1, 2, 1}),
                        {x, 0.1f, 0.0f}));
    return spoiler;
}

// The wheel's picture, laid out like the cylinder's uvs (v = 0 is the top row).
std::vector<std::uint8_t> WheelTexture(int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size) * 4);
    const auto put = [&](int x, int y, int grey, int blue) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        p[0] = p[1] = static_cast<std::uint8_t>(grey);
        p[2] = static_cast<std::uint8_t>(blue);
        p[3] = 255;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 uv((x + 0.5f) / size, (y + 0.5f) / size);
            if (uv.y >= 0.5f) {
                // Tread: three grooves around, blocks across.
                const float across = (uv.y - 0.5f) * 2.0f;
                const bool groove = std::abs(across - 0.3f) < 0.03f ||
                                    std::abs(across - 0.5f) < 0.03f ||
                                    std::abs(across - 0.7f) < 0.03f;
                const bool cut = std::fmod(uv.x * 48.0f + across * 0.6f, 1.0f) < 0.14f;
                const int g = groove ? 14 : cut ? 22 : 38;
                put(x, y, g, g);
                continue;
            }
            const bool rimFace = uv.x >= 0.5f;
            const glm::vec2 centre(rimFace ? 0.75f : 0.25f, 0.25f);
            const glm::vec2 d = (uv - centre) / 0.24f;
            const float r = glm::length(d);
            int grey = 110, blue = 110;
            if (r > 0.8f) {
                grey = blue = 34;  // sidewall
            } else if (!rimFace) {
                grey = blue = 70;  // the inside of the rim
            } else if (r > 0.74f) {
                grey = 205;
                blue = 210;  // the rim's lip
            } else if (r < 0.09f) {
                grey = blue = 60;  // centre cap
            } else if (r < 0.24f) {
                grey = 190;
                blue = 196;  // hub
            } else {
                const float angle = std::atan2(d.y, d.x) / glm::two_pi<float>() * 5.0f;
                const float along = std::abs(angle - std::floor(angle) - 0.5f);
                const bool spoke = along < 0.5f * (0.16f + 0.22f * (0.74f - r));
                grey = spoke ? 178 : 42;
                blue = spoke ? 186 : 44;
            }
            put(x, y, grey, blue);
        }
    }
    return rgba;
}

// Builds the glTF document: one buffer, a view and accessor per attribute and index list.
class Writer {
public:
    Writer() {
        model.asset.version = "2.0";
        model.asset.generator = "garage tools/make_car_model";
        model.buffers.emplace_back();
        model.buffers[0].uri = "car.bin";
    }

    int AddMesh(const std::string& name, const MeshData& data, const std::vector<int>& materials) {
        tinygltf::Mesh mesh;
        mesh.name = name;
        const int position = Vec3(data.positions, true);
        const int normal = Vec3(data.normals, false);
        const int uv = Vec2(data.uvs);
        for (std::size_t p = 0; p < data.parts.size(); ++p) {
            if (data.parts[p].empty()) continue;
            tinygltf::Primitive primitive;
            primitive.attributes = {{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", uv}};
            primitive.indices = Indices(data.parts[p]);
            primitive.material = materials[p];
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            mesh.primitives.push_back(primitive);
        }
        model.meshes.push_back(mesh);
        return static_cast<int>(model.meshes.size() - 1);
    }

    int AddMaterial(const std::string& name, const glm::vec4& color, float specular,
                    int texture = -1, float glow = 0.0f) {
        tinygltf::Material m;
        m.name = name;
        if (glow > 0.0f) m.emissiveFactor = {glow, glow, glow};
        m.pbrMetallicRoughness.baseColorFactor = {color.r, color.g, color.b, color.a};
        m.pbrMetallicRoughness.metallicFactor = 0.0;
        m.pbrMetallicRoughness.roughnessFactor = 1.0 - specular;
        m.pbrMetallicRoughness.baseColorTexture.index = texture;
        model.materials.push_back(m);
        return static_cast<int>(model.materials.size() - 1);
    }

    int AddNode(const std::string& name, int mesh, const glm::vec3& at, bool turned = false) {
        tinygltf::Node node;
        node.name = name;
        node.mesh = mesh;
        node.translation = {at.x, at.y, at.z};
        if (turned) node.rotation = {0.0, 1.0, 0.0, 0.0};  // half a turn about y (x, y, z, w)
        model.nodes.push_back(node);
        return static_cast<int>(model.nodes.size() - 1);
    }

    tinygltf::Model model;

private:
    int View(const void* data, std::size_t bytes, int target) {
        std::vector<unsigned char>& buffer = model.buffers[0].data;
        while (buffer.size() % 4) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        model.bufferViews.push_back(view);
        return static_cast<int>(model.bufferViews.size() - 1);
    }
    int Accessor(int view, int componentType, std::size_t count, int type) {
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.count = count;
        a.type = type;
        model.accessors.push_back(a);
        return static_cast<int>(model.accessors.size() - 1);
    }
    int Vec3(const std::vector<glm::vec3>& values, bool bounds) {
        const int a = Accessor(
            View(values.data(), values.size() * sizeof(glm::vec3), TINYGLTF_TARGET_ARRAY_BUFFER),
            TINYGLTF_COMPONENT_TYPE_FLOAT, values.size(), TINYGLTF_TYPE_VEC3);
        if (bounds) {  // positions must say their box
            glm::vec3 lo = values[0], hi = values[0];
            for (const glm::vec3& v : values) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            model.accessors[static_cast<std::size_t>(a)].minValues = {lo.x, lo.y, lo.z};
            model.accessors[static_cast<std::size_t>(a)].maxValues = {hi.x, hi.y, hi.z};
        }
        return a;
    }
    int Vec2(const std::vector<glm::vec2>& values) {
        return Accessor(
            View(values.data(), values.size() * sizeof(glm::vec2), TINYGLTF_TARGET_ARRAY_BUFFER),
            TINYGLTF_COMPONENT_TYPE_FLOAT, values.size(), TINYGLTF_TYPE_VEC2);
    }
    int Indices(const std::vector<std::uint32_t>& indices) {
        std::uint32_t highest = 0;
        for (std::uint32_t i : indices) highest = std::max(highest, i);
        if (highest < 65536) {
            const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
            return Accessor(
                View(narrow.data(), narrow.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, narrow.size(), TINYGLTF_TYPE_SCALAR);
        }
        return Accessor(
            View(indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
            TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, indices.size(), TINYGLTF_TYPE_SCALAR);
    }
};

bool WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int size) {
    return stbi_write_png(path.string().c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

// The picture is written by WritePng; tinygltf is only to name it.
bool KeepImageUri(const std::string*, const std::string*, const tinygltf::Image*, bool,
                  std::string*, void*) {
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER (writes car.gltf, car.bin, car_wheel.png)\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    constexpr int kWheelTextureSize = 256;
    if (!WritePng(folder / "car_wheel.png", WheelTexture(kWheelTextureSize), kWheelTextureSize)) {
        std::fprintf(stderr, "cannot write %s\n", (folder / "car_wheel.png").string().c_str());
        return 1;
    }

    Writer w;
    tinygltf::Image image;
    image.name = "Wheel";
    image.uri = "car_wheel.png";
    image.mimeType = "image/png";
    w.model.images.push_back(image);
    tinygltf::Sampler sampler;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    w.model.samplers.push_back(sampler);
    tinygltf::Texture texture;
    texture.source = 0;
    texture.sampler = 0;
    w.model.textures.push_back(texture);

    const int paint = w.AddMaterial("Paint", {0.78f, 0.12f, 0.10f, 1.0f}, 0.6f);
    const int glass = w.AddMaterial("Glass", {0.10f, 0.14f, 0.18f, 1.0f}, 0.9f);
    const int trim = w.AddMaterial("Trim", {0.10f, 0.10f, 0.11f, 1.0f}, 0.1f);
    const int headlight = w.AddMaterial("Headlight", {0.95f, 0.93f, 0.82f, 1.0f}, 0.8f, -1, 0.7f);
    const int tailLight = w.AddMaterial("Tail Light", {0.85f, 0.06f, 0.05f, 1.0f}, 0.8f, -1, 0.5f);
    const int tyre = w.AddMaterial("Tyre", {1.0f, 1.0f, 1.0f, 1.0f}, 0.05f, 0);
    const int rim = w.AddMaterial("Rim", {1.0f, 1.0f, 1.0f, 1.0f}, 0.5f, 0);

    const int body = w.AddMesh("Body", MakeBody(), {paint, glass, trim, headlight, tailLight});
    const int wheel = w.AddMesh("Wheel", MakeWheel(), {tyre, rim});
    const int bumper = w.AddMesh(
        "Bumper",
        FromMesh(*engine::primitives::MakeRoundedBox({1.84f, 0.24f, 0.2f}, 0.08f, {16, 3, 3})),
        {trim});
    const int spoiler = w.AddMesh("Spoiler", MakeSpoiler(), {paint});

    std::vector<int> roots;
    roots.push_back(w.AddNode("Body", body, {0.0f, 0.0f, 0.0f}));
    const float y = kWheelRadius;
    // Left is -x for a car facing -z; left wheels turn so that their rim faces out.
    roots.push_back(w.AddNode("Wheel FL", wheel, {-kWheelX, y, kFrontAxle}, true));
    roots.push_back(w.AddNode("Wheel FR", wheel, {kWheelX, y, kFrontAxle}));
    roots.push_back(w.AddNode("Wheel BL", wheel, {-kWheelX, y, kRearAxle}, true));
    roots.push_back(w.AddNode("Wheel BR", wheel, {kWheelX, y, kRearAxle}));
    roots.push_back(w.AddNode("Bumper Front", bumper, {0.0f, 0.40f, -2.01f}));
    roots.push_back(w.AddNode("Bumper Back", bumper, {0.0f, 0.42f, 2.01f}));
    roots.push_back(w.AddNode("Spoiler", spoiler, {0.0f, 1.0f, 1.76f}));

    tinygltf::Scene scene;
    scene.name = "Car";
    scene.nodes = roots;
    w.model.scenes.push_back(scene);
    w.model.defaultScene = 0;
    w.model.buffers[0].name = "Car";

    tinygltf::TinyGLTF gltf;
    gltf.SetImageWriter(KeepImageUri, nullptr);
    const std::filesystem::path out = folder / "car.gltf";
    if (!gltf.WriteGltfSceneToFile(&w.model, out.string(), /*embedImages=*/false,
                                   /*embedBuffers=*/false, /*prettyPrint=*/true,
                                   /*writeBinary=*/false)) {
        std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
        return 1;
    }
    std::printf("wrote %s (%zu body vertices)\n", out.string().c_str(),
                MakeBody().positions.size());
    return 0;
}
