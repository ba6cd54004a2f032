#pragma once
// A value that scene data, scene events and delayed calls can carry: the argument and field
// kinds the registry knows how to convert.

#include <any>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/ref.h"

namespace engine {

class DataWriter;

/// An operation argument of a kind the other alternatives cannot carry (a list of enumeration
/// values, a data asset): the value itself, and how data writes it. Never compares equal to
/// anything but itself.
struct BoxedValue {
    std::shared_ptr<const std::any> value;
    std::function<nlohmann::ordered_json(DataWriter&)> write;
    bool operator==(const BoxedValue& other) const { return value == other.value; }
};

using Value =
    std::variant<std::monostate, bool, int, float, std::string, glm::vec3, RefBase, BoxedValue>;

/// Name of the kind a Value holds, for error messages ("int", "Ref", ...).
const char* ValueKindName(const Value& value);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

/// Whether T converts to and from a Value.
template <class T>
constexpr bool kIsValueType = std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                              std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
                              std::is_same_v<T, glm::vec3> || std::is_enum_v<T> || IsRef<T>::value;

/// Whether T can be an operation's argument: a Value kind, or any other copyable kind (boxed).
template <class T>
constexpr bool kIsArgumentType = kIsValueType<T> || std::is_copy_constructible_v<T>;

/// Converts a Value to T; throws std::invalid_argument on a kind mismatch. An int converts to
/// float and to an enumeration; a reference converts to any Ref<T> whose target is a T (or none).
template <class T>
T FromValue(const Value& value) {
    if constexpr (std::is_same_v<T, float>) {
        if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    }
    if constexpr (std::is_enum_v<T>) {
        if (auto* i = std::get_if<int>(&value)) return static_cast<T>(*i);
    } else if constexpr (IsRef<T>::value) {
        if (auto* r = std::get_if<RefBase>(&value)) {
            using Target = std::remove_reference_t<decltype(*std::declval<T>())>;
            Object* object = r->object();
            auto* typed = dynamic_cast<Target*>(object);
            if (object && !typed)
                throw std::invalid_argument("reference to an object of the wrong type");
            return T(typed);
        }
    } else if constexpr (!kIsValueType<T>) {
        if (auto* boxed = std::get_if<BoxedValue>(&value))
            if (boxed->value)
                if (auto* v = std::any_cast<T>(boxed->value.get())) return *v;
    } else {
        if (auto* v = std::get_if<T>(&value)) return *v;
    }
    throw std::invalid_argument(std::string("unexpected value of kind ") + ValueKindName(value));
}

template <class T>
Value ToValue(const T& v) {
    if constexpr (std::is_enum_v<T>)
        return Value(static_cast<int>(v));
    else if constexpr (IsRef<T>::value)
        return Value(static_cast<const RefBase&>(v));
    else if constexpr (!kIsValueType<T>)
        return Value(BoxedValue{std::make_shared<const std::any>(v), {}});
    else
        return Value(v);
}

}  // namespace engine
