/*
 * Converts between JSON and shared meshes. Reading takes null as no mesh, a string as the name of
 * an asset to fetch from the library, and anything else as a primitive's description, which must
 * be an object with a "primitive" kind. For a primitive, ShapeFields first refuses unknown keys,
 * then reads each field with its default and range check, and the values go to the matching
 * builder in primitives. Bad input throws a DataError that carries the path of the offending
 * field.
 */
#include "engine/mesh/mesh_codec.h"

#include <glm/vec2.hpp>
#include <initializer_list>
#include <string>

#include "engine/assets/asset_library.h"
#include "engine/mesh/primitives.h"

namespace engine {
namespace {

// The error texts in Length, Lengths and Counts spell out 10000 and 256 by hand, so change them
// together with these two limits; Count builds its text from the constant.
constexpr float kMaxSize = 10000.0f;
constexpr int kMaxSegments = 256;

// Typed, range-checked access to one primitive's fields. A missing key gives the fallback, which
// is returned without a range check; a key that is present must be valid.
class ShapeFields {
public:
    explicit ShapeFields(const Json& j) : j_(j) {}

    // Stops a misspelt key from silently leaving a default in place: "radus" on a sphere is
    // reported at /radus. The key "primitive" is accepted for every kind.
    void Only(std::initializer_list<const char*> keys) const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = it.key() == "primitive";
            for (const char* k : keys) known = known || it.key() == k;
            if (!known)
                throw DataError("/" + DataError::EscapePointer(it.key()),
                                "unknown key \"" + it.key() + "\" for a " + Kind());
        }
    }
    // Relies on MakePrimitiveFromJson having checked that "primitive" is there and is a string.
    std::string Kind() const { return j_["primitive"].get<std::string>(); }

    float Length(const char* key, float fallback) const {
        if (!j_.contains(key)) return fallback;
        float v = 0.0f;
        Read(key, v);
        // Written as !(v > 0) rather than v <= 0 so that NaN is refused too.
        if (!(v > 0.0f) || v > kMaxSize)
            throw DataError(std::string("/") + key, "expected a length above 0 and at most 10000");
        return v;
    }
    template <glm::length_t N>
    glm::vec<N, float> Lengths(const char* key, glm::vec<N, float> fallback) const {
        if (!j_.contains(key)) return fallback;
        glm::vec<N, float> v{};
        Read(key, v);
        // Checked one by one so that the error names the component: a size of [1, 0, 2] fails at
        // /size/1.
        for (glm::length_t i = 0; i < N; ++i)
            if (!(v[i] > 0.0f) || v[i] > kMaxSize)
                throw DataError(std::string("/") + key + "/" + std::to_string(i),
                                "expected a length above 0 and at most 10000");
        return v;
    }
    // Has no range check of its own, for values that may be zero or negative; a caller that needs
    // limits tests them afterwards, as carBody does for cabinTaper.
    float Number(const char* key, float fallback) const {
        if (!j_.contains(key)) return fallback;
        float v = 0.0f;
        Read(key, v);
        return v;
    }
    // `min` depends on the shape: the callers ask for at least 3 segments around a sphere or
    // cylinder, but only 2 rings and 1 subdivision.
    int Count(const char* key, int fallback, int min) const {
        if (!j_.contains(key)) return fallback;
        int v = 0;
        Read(key, v);
        if (v < min || v > kMaxSegments)
            throw DataError(std::string("/") + key, "expected a count from " + std::to_string(min) +
                                                        " to " + std::to_string(kMaxSegments));
        return v;
    }
    glm::ivec3 Counts(const char* key, glm::ivec3 fallback) const {
        if (!j_.contains(key)) return fallback;
        const Json& a = j_[key];
        if (!a.is_array() || a.size() != 3)
            throw DataError(std::string("/") + key, "expected 3 counts in a list");
        glm::ivec3 v{};
        for (int i = 0; i < 3; ++i) {
            // Each element is read on its own, so that one of the wrong type is reported with its
            // position in the list.
            Reader().Read(a[static_cast<std::size_t>(i)], v[i], key, i);
            if (v[i] < 1 || v[i] > kMaxSegments)
                throw DataError(std::string("/") + key + "/" + std::to_string(i),
                                "expected a count from 1 to 256");
        }
        return v;
    }

private:
    // Reading plain numbers needs no loader.
    struct NoReader final : DataReader {
        // The codecs used here read only numbers and vectors, so references and data assets are
        // answered with null.
        Object* ResolveRef(const Json&, const RefTarget&) override { return nullptr; }
        std::shared_ptr<const void> DataAsset(
            std::string_view, std::type_index, std::string_view,
            const std::function<std::shared_ptr<const void>(const Json&)>&) override {
            return nullptr;
        }
        // This one must return a reference and has no library to give, so it throws.
        AssetLibrary& assets() override { throw DataError("", "no assets here"); }
        template <class T>
        void Read(const Json& j, T& v, const char* key, int index) {
            try {
                JsonCodec<T>::Read(j, v, *this);
            } catch (const DataError& e) {
                // The index is added first and the key around it, from the inside out, to give a
                // path such as /segments/1.
                throw e.Under(std::to_string(index)).Under(key);
            }
        }
    };
    // One shared instance is enough, since NoReader has no fields of its own.
    static NoReader& Reader() {
        static NoReader reader;
        return reader;
    }
    template <class T>
    void Read(const char* key, T& v) const {
        try {
            JsonCodec<T>::Read(j_[key], v, Reader());
        } catch (const DataError& e) {
            throw e.Under(key);
        }
    }

    // Only a reference, so the JSON object must outlive this reader; in MakePrimitiveFromJson it
    // is the caller's argument.
    const Json& j_;
};

}  // namespace

std::shared_ptr<Mesh> MakePrimitiveFromJson(const Json& j) {
    // Kind and the field readers depend on these checks, so they come before ShapeFields is used.
    if (!j.is_object() || !j.contains("primitive") || !j["primitive"].is_string())
        throw DataError("",
                        "expected {\"primitive\": box, sphere, ellipsoid, plane, cylinder, "
                        "roundedBox or carBody, ...}");
    const ShapeFields s(j);
    const std::string kind = s.Kind();
    if (kind == "box") {
        s.Only({"size", "segments"});
        const glm::vec3 size = s.Lengths<3>("size", glm::vec3(1.0f));
        // Without "segments" the builder that takes only a size is called. With it, the fallback
        // {1, 1, 1} is never used, because the key is known to exist.
        if (j.contains("segments"))
            return primitives::MakeBox(size, s.Counts("segments", {1, 1, 1}));
        return primitives::MakeBox(size);
    }
    if (kind == "sphere") {
        s.Only({"radius", "segments", "rings"});
        // C++ leaves the order of evaluating arguments open, so when several fields are bad, which
        // one gets reported is not fixed.
        return primitives::MakeSphere(s.Length("radius", 0.5f), s.Count("segments", 24, 3),
                                      s.Count("rings", 16, 2));
    }
    if (kind == "ellipsoid") {
        s.Only({"radii", "segments", "rings"});
        return primitives::MakeEllipsoid(s.Lengths<3>("radii", glm::vec3(0.5f)),
                                         s.Count("segments", 24, 3), s.Count("rings", 16, 2));
    }
    if (kind == "plane") {
        s.Only({"size", "subdivisions"});
        return primitives::MakePlane(s.Lengths<2>("size", glm::vec2(1.0f)),
                                     s.Count("subdivisions", 1, 1));
    }
    if (kind == "cylinder") {
        s.Only({"radius", "height", "segments", "heightSegments"});
        return primitives::MakeCylinder(s.Length("radius", 0.5f), s.Length("height", 1.0f),
                                        s.Count("segments", 24, 3),
                                        s.Count("heightSegments", 1, 1));
    }
    if (kind == "roundedBox") {
        s.Only({"size", "radius", "segments"});
        return primitives::MakeRoundedBox(s.Lengths<3>("size", glm::vec3(1.0f)),
                                          s.Length("radius", 0.1f),
                                          s.Counts("segments", {4, 4, 4}));
    }
    if (kind == "carBody") {
        s.Only({"size", "cornerRadius", "cabinHeight", "cabinLength", "cabinRamp", "cabinOffset",
                "cabinTaper", "segments"});
        // The defaults live in CarBodyShape: each field is passed as its own fallback, so a key
        // that is left out keeps the struct's value.
        primitives::CarBodyShape shape;
        shape.size = s.Lengths<3>("size", shape.size);
        shape.cornerRadius = s.Length("cornerRadius", shape.cornerRadius);
        shape.cabinHeight = s.Length("cabinHeight", shape.cabinHeight);
        shape.cabinLength = s.Length("cabinLength", shape.cabinLength);
        shape.cabinRamp = s.Length("cabinRamp", shape.cabinRamp);
        shape.cabinOffset = s.Number("cabinOffset", shape.cabinOffset);
        shape.cabinTaper = s.Number("cabinTaper", shape.cabinTaper);
        // Zero is allowed here, which is why this field is read with Number and not Length.
        if (shape.cabinTaper < 0.0f || shape.cabinTaper > 0.9f)
            throw DataError("/cabinTaper", "expected a share from 0 to 0.9");
        shape.segments = s.Counts("segments", shape.segments);
        return primitives::MakeCarBody(shape);
    }
    throw DataError("/primitive", "unknown primitive \"" + kind +
                                      "\" (box, sphere, ellipsoid, plane, cylinder, roundedBox, "
                                      "carBody)");
}

void JsonCodec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& mesh,
                                            DataReader& reader) {
    if (j.is_null()) {
        mesh.reset();
    } else if (j.is_string()) {
        mesh = reader.assets().MeshAsset(j.get<std::string>());
    } else {
        // Numbers, lists and booleans land here too and are refused by the object check in
        // MakePrimitiveFromJson.
        mesh = MakePrimitiveFromJson(j);
    }
}

Json JsonCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& mesh,
                                             DataWriter& writer) {
    if (!mesh) return nullptr;
    // A mesh the writer can name is stored as that name, which Read takes back through the string
    // branch.
    Json named = writer.NameOfAsset(mesh.get(), "Mesh");
    if (!named.is_null()) return named;
    // An unnamed mesh is written as counts only, without its geometry: 36 indices give "triangles"
    // 12.
    return Json{{"vertices", mesh->vertices().size()}, {"triangles", mesh->triangles().size() / 3}};
}

}  // namespace engine
