#pragma once
// How a field's value is read from scene data and written back out (dumps), per C++ type.
//
//   JsonCodec<T>::Read(json, T&, DataReader&)   throws DataError at a place inside the value
//   JsonCodec<T>::Write(const T&, DataWriter&)  the value as scene data would write it
//   JsonCodec<T>::Describe()                    the kind, for the designer's type list
//
// Built in: bool, int, float, string, vec2/3/4, enumerations (by number or, where the enum
// has EnumEntries, by name), Ref<T>, std::vector<T>, records (structs with a static Reflect
// over their fields) and data assets (std::shared_ptr<const Record>, read from a file named by
// path or written inline). Other types specialise JsonCodec next to their own declaration.
//
// Main thread only, like the scene it fills.

#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/load_error.h"
#include "engine/core/ref.h"

namespace engine {

using Json = nlohmann::ordered_json;

class AssetLibrary;
class GameObject;

/// A fault in a value. `pointer` is the JSON pointer of the fault below the value being read
/// ("" for the value itself); readers prepend their own place as the error travels up.
class DataError : public std::runtime_error {
public:
    /// what() is `message` made printable (PrintableMessage); `pointer` is kept as it is.
    DataError(std::string pointer, const std::string& message)
        : std::runtime_error(PrintableMessage(message)), pointer_(std::move(pointer)) {}
    const std::string& pointer() const { return pointer_; }
    /// The same error one level further out: `/key` or `/index` in front.
    DataError Under(std::string_view step) const {
        // Appended, not chained with +: g++ 12 warns falsely (-Wrestrict) on "/" + string.
        std::string pointer = "/";
        pointer += EscapePointer(step);
        pointer += pointer_;
        return DataError(std::move(pointer), what());
    }
    static std::string EscapePointer(std::string_view step);

private:
    std::string pointer_;
};

/// Which objects a reference may name: the codec of Ref<T> passes one, the loader resolves.
struct RefTarget {
    std::string kind;                            ///< "GameObject" or a component class name
    std::function<bool(const Object&)> accepts;  ///< whether an object or component is a T
};

/// What reading needs from the loader that drives it.
class DataReader {
public:
    virtual ~DataReader() = default;
    /// Resolves a reference as written in data: an id, {"id": ..., "index": n} or
    /// {"template": path}; null is none. Throws DataError.
    virtual Object* ResolveRef(const Json& value, const RefTarget& target) = 0;
    /// The record of a data asset file, read once per path by `read` and shared after that.
    virtual std::shared_ptr<const void> DataAsset(
        std::string_view path, std::type_index type, std::string_view typeName,
        const std::function<std::shared_ptr<const void>(const Json&)>& read) = 0;
    /// Meshes, textures, materials and models, for the codecs of those types.
    virtual AssetLibrary& assets() = 0;
};

/// What writing needs: how to name objects and assets in the output.
class DataWriter {
public:
    virtual ~DataWriter() = default;
    /// A live object or component as data names it (its path; none is null).
    virtual Json NameOf(const Object* object) = 0;
    /// The file or model part an asset came from, or a short description of a made one.
    virtual Json NameOfAsset(const void* asset, std::string_view kind) = 0;
};

template <class T, class Enable = void>
struct JsonCodec;  // no codec: the field is copied by templates but not read from data

template <class T>
concept HasJsonCodec = requires(const Json& j, T& t, DataReader& r, DataWriter& w) {
    JsonCodec<T>::Read(j, t, r);
    { JsonCodec<T>::Write(std::as_const(t), w) } -> std::convertible_to<Json>;
    { JsonCodec<T>::Describe() } -> std::convertible_to<Json>;
};

// ---- enumeration names ------------------------------------------------------------------

/// One named value of an enumeration. An enum opts in to names by declaring, in its own
/// namespace, `constexpr std::span<const EnumEntry<E>> EnumEntries(E)` (found by lookup on E).
template <class E>
struct EnumEntry {
    std::string_view name;
    E value;
};

template <class E>
concept HasEnumEntries = std::is_enum_v<E> && requires(E e) {
    { EnumEntries(e) } -> std::convertible_to<std::span<const EnumEntry<E>>>;
};

namespace detail {
std::string UnqualifiedTypeName(const std::type_info& type);  // as the registry names classes
}

template <class T>
std::string DataTypeName() {
    return detail::UnqualifiedTypeName(typeid(T));
}

// ---- scalars ------------------------------------------------------------------------------

template <>
struct JsonCodec<bool> {
    static void Read(const Json& j, bool& v, DataReader&) {
        if (!j.is_boolean()) throw DataError("", "expected true or false");
        v = j.get<bool>();
    }
    static Json Write(const bool& v, DataWriter&) { return v; }
    static Json Describe() { return "bool"; }
};

template <>
struct JsonCodec<int> {
    static void Read(const Json& j, int& v, DataReader&) {
        constexpr auto lo = std::int64_t(std::numeric_limits<int>::min());
        constexpr auto hi = std::int64_t(std::numeric_limits<int>::max());
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > std::uint64_t(hi)) throw DataError("", kRange);
            v = static_cast<int>(j.get<std::uint64_t>());
            return;
        }
        if (j.is_number_integer()) {
            const auto wide = j.get<std::int64_t>();
            if (wide < lo || wide > hi) throw DataError("", kRange);
            v = static_cast<int>(wide);
            return;
        }
        // 3.0 is an integer too; 3.5 is not.
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= double(lo) && d <= double(hi)) {
                v = static_cast<int>(d);
                return;
            }
        }
        throw DataError("", "expected an integer");
    }
    static constexpr const char* kRange = "expected an integer from -2147483648 to 2147483647";
    static Json Write(const int& v, DataWriter&) { return v; }
    static Json Describe() { return "int"; }
};

template <>
struct JsonCodec<std::uint32_t> {
    static void Read(const Json& j, std::uint32_t& v, DataReader&) {
        if (!j.is_number_unsigned() || j.get<std::uint64_t>() > 0xffffffffu)
            throw DataError("", "expected a whole number from 0 to 4294967295");
        v = static_cast<std::uint32_t>(j.get<std::uint64_t>());
    }
    static Json Write(const std::uint32_t& v, DataWriter&) { return v; }
    static Json Describe() { return "uint"; }
};

template <>
struct JsonCodec<float> {
    static void Read(const Json& j, float& v, DataReader&) {
        if (!j.is_number()) throw DataError("", "expected a number");
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
            throw DataError("", "expected a finite number");
        v = static_cast<float>(d);
    }
    static Json Write(const float& v, DataWriter&) {
        return std::isfinite(v) ? Json(v) : Json(nullptr);
    }
    static Json Describe() { return "float"; }
};

template <>
struct JsonCodec<std::string> {
    static void Read(const Json& j, std::string& v, DataReader&) {
        if (!j.is_string()) throw DataError("", "expected a string");
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, DataWriter&) { return v; }
    static Json Describe() { return "string"; }
};

template <glm::length_t N>
struct JsonCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& v, DataReader& r) {
        if (!j.is_array() || j.size() != static_cast<std::size_t>(N))
            throw DataError("", "expected " + std::to_string(N) + " numbers in a list");
        for (glm::length_t i = 0; i < N; ++i) {
            try {
                JsonCodec<float>::Read(j[static_cast<std::size_t>(i)], v[i], r);
            } catch (const DataError& e) {
                throw e.Under(std::to_string(i));
            }
        }
    }
    static Json Write(const V& v, DataWriter& w) {
        Json out = Json::array();
        for (glm::length_t i = 0; i < N; ++i) out.push_back(JsonCodec<float>::Write(v[i], w));
        return out;
    }
    static Json Describe() { return "vec" + std::to_string(N); }
};

// ---- enumerations ---------------------------------------------------------------------------

template <class E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static void Read(const Json& j, E& v, DataReader&) {
        if constexpr (HasEnumEntries<E>) {
            const auto entries = EnumEntries(E{});
            if (j.is_string()) {
                for (const auto& entry : entries)
                    if (entry.name == j.get<std::string>()) {
                        v = entry.value;
                        return;
                    }
                throw DataError("", "\"" + j.get<std::string>() + "\" is not one of " + Names());
            }
            if (j.is_number_integer()) {
                for (const auto& entry : entries)
                    if (j == static_cast<std::int64_t>(entry.value)) {
                        v = entry.value;
                        return;
                    }
            }
            throw DataError("", "expected one of " + Names());
        } else {
            if (!j.is_number_integer()) throw DataError("", "expected an integer");
            const auto wide = j.get<std::int64_t>();
            if (wide < std::int64_t(std::numeric_limits<U>::min()) ||
                wide > std::int64_t(std::numeric_limits<U>::max()))
                throw DataError("", "number out of range");
            v = static_cast<E>(wide);
        }
    }
    static Json Write(const E& v, DataWriter&) {
        if constexpr (HasEnumEntries<E>) {
            for (const auto& entry : EnumEntries(E{}))
                if (entry.value == v) return std::string(entry.name);
        }
        return static_cast<std::int64_t>(v);
    }
    static Json Describe() {
        Json values = Json::object();
        if constexpr (HasEnumEntries<E>)
            for (const auto& entry : EnumEntries(E{}))
                values[std::string(entry.name)] = static_cast<std::int64_t>(entry.value);
        return Json{{"enum", DataTypeName<E>()}, {"values", values}};
    }

private:
    static std::string Names() {
        std::string names;
        if constexpr (HasEnumEntries<E>)
            for (const auto& entry : EnumEntries(E{})) {
                if (!names.empty()) names += ", ";
                names += std::string(entry.name) + " (" +
                         std::to_string(static_cast<std::int64_t>(entry.value)) + ")";
            }
        return names;
    }
};

// ---- lists -----------------------------------------------------------------------------------

template <class T, class A>
requires HasJsonCodec<T>
struct JsonCodec<std::vector<T, A>> {
    static void Read(const Json& j, std::vector<T, A>& v, DataReader& r) {
        if (!j.is_array()) throw DataError("", "expected a list");
        std::vector<T, A> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                // Through a plain element: a vector<bool> hands out proxies, not references.
                T element = out[i];
                JsonCodec<T>::Read(j[i], element, r);
                out[i] = std::move(element);
            } catch (const DataError& e) {
                throw e.Under(std::to_string(i));
            }
        }
        v = std::move(out);
    }
    static Json Write(const std::vector<T, A>& v, DataWriter& w) {
        Json out = Json::array();
        for (std::size_t i = 0; i < v.size(); ++i)
            out.push_back(JsonCodec<T>::Write(static_cast<const T&>(v[i]), w));
        return out;
    }
    static Json Describe() { return Json{{"list", JsonCodec<T>::Describe()}}; }
};

// ---- references --------------------------------------------------------------------------

template <class T>
struct JsonCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, DataReader& r) {
        Object* object = r.ResolveRef(j, Target());
        v = Ref<T>(object ? dynamic_cast<T*>(object) : nullptr);
    }
    static Json Write(const Ref<T>& v, DataWriter& w) { return w.NameOf(v.get()); }
    static Json Describe() { return Json{{"ref", Target().kind}}; }

    static RefTarget Target() {
        std::string kind;
        if constexpr (requires { T::kTypeName; })
            kind = T::kTypeName;
        else
            kind = DataTypeName<T>();
        return RefTarget{std::move(kind),
                         [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; }};
    }
};

// ---- records ----------------------------------------------------------------------------

/// The fields of a record (a plain struct that declares `static void Reflect(auto& r)` and
/// calls r.Field(name, &T::member) for each), as data reads and writes them.
template <class T>
class RecordInfo {
public:
    struct Entry {
        std::string name;
        std::function<void(const Json&, T&, DataReader&)> read;
        std::function<Json(const T&, DataWriter&)> write;
        std::function<Json()> describe;
    };

    static const RecordInfo& Get() {
        static const RecordInfo info = [] {
            RecordInfo built;
            T::Reflect(built);
            return built;
        }();
        return info;
    }

    template <class M>
    RecordInfo& Field(std::string name, M T::*member) {
        static_assert(HasJsonCodec<M>, "record fields need a JsonCodec");
        fields_.push_back(
            {std::move(name),
             [member](const Json& j, T& t, DataReader& r) { JsonCodec<M>::Read(j, t.*member, r); },
             [member](const T& t, DataWriter& w) { return JsonCodec<M>::Write(t.*member, w); },
             [] { return JsonCodec<M>::Describe(); }});
        return *this;
    }
    /// Accepted so that records and components can share a Reflect shape; checked nowhere yet.
    RecordInfo& Range(double, double) { return *this; }

    const std::vector<Entry>& fields() const { return fields_; }

private:
    std::vector<Entry> fields_;
};

template <class T>
concept IsRecord = std::is_class_v<T> && requires(RecordInfo<T>& r) {
    T::Reflect(r);
};

template <IsRecord T>
struct JsonCodec<T> {
    static void Read(const Json& j, T& v, DataReader& r) {
        if (!j.is_object()) throw DataError("", "expected an object with the fields of " + Name());
        T out = v;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto* field = Find(it.key());
            if (!field)
                throw DataError("/" + DataError::EscapePointer(it.key()),
                                Name() + " has no field named \"" + it.key() + "\"");
            try {
                field->read(it.value(), out, r);
            } catch (const DataError& e) {
                throw e.Under(it.key());
            }
        }
        v = std::move(out);
    }
    static Json Write(const T& v, DataWriter& w) {
        Json out = Json::object();
        for (const auto& field : RecordInfo<T>::Get().fields()) out[field.name] = field.write(v, w);
        return out;
    }
    static Json Describe() {
        Json fields = Json::array();
        for (const auto& field : RecordInfo<T>::Get().fields())
            fields.push_back(Json{{"name", field.name}, {"kind", field.describe()}});
        return Json{{"record", Name()}, {"fields", fields}};
    }
    static std::string Name() { return DataTypeName<T>(); }

private:
    static const typename RecordInfo<T>::Entry* Find(const std::string& name) {
        for (const auto& field : RecordInfo<T>::Get().fields())
            if (field.name == name) return &field;
        return nullptr;
    }
};

/// A data asset: a record shared by everything that names the same file. Written as the path
/// of a data asset file ({"asset": "RecordName", ...fields}) or as the fields inline.
template <IsRecord T>
struct JsonCodec<std::shared_ptr<const T>> {
    static void Read(const Json& j, std::shared_ptr<const T>& v, DataReader& r) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (j.is_string()) {
            const auto shared = r.DataAsset(j.get<std::string>(), typeid(T), JsonCodec<T>::Name(),
                                            [&r](const Json& fields) {
                                                auto made = std::make_shared<T>();
                                                JsonCodec<T>::Read(fields, *made, r);
                                                return std::shared_ptr<const void>(made);
                                            });
            v = std::static_pointer_cast<const T>(shared);
            return;
        }
        auto made = std::make_shared<T>();
        JsonCodec<T>::Read(j, *made, r);
        v = std::move(made);
    }
    static Json Write(const std::shared_ptr<const T>& v, DataWriter& w) {
        if (!v) return nullptr;
        Json named = w.NameOfAsset(v.get(), JsonCodec<T>::Name());
        return named.is_null() ? JsonCodec<T>::Write(*v, w) : named;
    }
    static Json Describe() { return Json{{"asset", JsonCodec<T>::Describe()}}; }
};

}  // namespace engine
