#pragma once
// Reading a glTF 2.0 file below the model: the .glb container, the JSON, buffers, buffer views
// and accessors, each value checked where it stands; GltfModel's loader builds on it. Every
// fault leaves through Fail as a LoadError naming the file and the place in it. Internal to
// engine/assets.

#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/gltf_model.h"
#include "engine/core/load_error.h"

namespace engine::gltf {

using json = nlohmann::json;

inline constexpr int kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125,
                     kFloat = 5126;

/// "mesh 3", "accessor 0": the place a fault is reported at.
std::string Place(const char* kind, std::size_t index);
std::string PrimitivePlace(std::size_t mesh, std::size_t primitive);

// What the whole-file checks found: the JSON and, for a .glb, its binary chunk.
struct Container {
    json doc;
    std::span<const std::uint8_t> bin;
    bool hasBin = false;
};

struct View {
    std::span<const std::uint8_t> bytes;  // exactly the view's bytes
    std::size_t stride = 0;               // 0: tightly packed
};

struct Accessor {
    int view = -1;
    std::size_t offset = 0;  // within the view
    int componentType = 0;
    bool normalized = false;
    std::size_t count = 0;
    std::string type;
    int components = 0;
};

class Reader {
protected:
    Reader(const std::string& file, const GltfFileReader& readFile)
        : file_(file), readFile_(readFile) {}

    [[noreturn]] void Fail(const std::string& place, const std::string& message) const {
        throw LoadError(file_, place, message);
    }

    // Whole file.
    Container ReadContainer(std::span<const std::uint8_t> bytes) const;
    json ParseJson(std::span<const std::uint8_t> text) const;
    void CheckAsset(const json& doc) const;

    // JSON access, each refusing a value of the wrong kind with the place it stands at.
    const json& List(const json& object, const char* key, const std::string& place) const;
    std::optional<std::int64_t> OptionalInt(const json& object, const char* key,
                                            const std::string& place, std::int64_t lo,
                                            std::int64_t hi) const;
    std::int64_t RequiredInt(const json& object, const char* key, const std::string& place,
                             std::int64_t lo, std::int64_t hi) const;
    int OptionalIndex(const json& object, const char* key, const std::string& place,
                      std::size_t count, const char* what) const;
    int Index(const json& value, const std::string& place, const std::string& name,
              std::size_t count, const char* what) const;
    std::optional<double> OptionalNumber(const json& object, const char* key,
                                         const std::string& place) const;
    std::string OptionalString(const json& object, const char* key, const std::string& place) const;
    template <std::size_t N>
    std::optional<std::array<double, N>> OptionalNumbers(const json& object, const char* key,
                                                         const std::string& place) const;
    const json& ObjectAt(const json& list, std::size_t index, const std::string& place) const;

    // Sections.
    void ReadBuffers(const Container& container);
    std::vector<std::uint8_t> ReadUri(const std::string& uri, const std::string& place) const;
    void ReadBufferViews();
    void ReadAccessors();
    const Accessor& AccessorFor(int index) const {
        return accessors_[static_cast<std::size_t>(index)];
    }
    const View& ViewOf(const Accessor& a) const { return views_[static_cast<std::size_t>(a.view)]; }
    const std::uint8_t* Element(const Accessor& a, std::size_t i) const;
    std::vector<float> ReadFloats(int accessor, const std::string& use, int components,
                                  bool allowNormalizedIntegers, const std::string& place) const;
    std::vector<std::uint32_t> ReadIndices(int accessor, const std::string& place) const;

    const std::string& file_;
    const GltfFileReader& readFile_;
    const json* doc_ = nullptr;
    std::vector<std::vector<std::uint8_t>> ownedBuffers_;
    std::vector<std::span<const std::uint8_t>> buffers_;
    std::vector<View> views_;
    std::vector<Accessor> accessors_;
};

template <std::size_t N>
std::optional<std::array<double, N>> Reader::OptionalNumbers(const json& object, const char* key,
                                                             const std::string& place) const {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    const std::string message =
        std::string("\"") + key + "\" must be a list of " + std::to_string(N) + " numbers";
    if (!it->is_array() || it->size() != N) Fail(place, message);
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!(*it)[i].is_number()) Fail(place, message);
        values[i] = (*it)[i].get<double>();
        if (!std::isfinite(values[i])) Fail(place, message);
    }
    return values;
}

}  // namespace engine::gltf
