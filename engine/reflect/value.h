#pragma once
// A value that scene data, scene events and delayed calls can carry: the argument and field
// kinds the registry knows how to convert.

#include <glm/vec3.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/ref.h"

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, std::string, glm::vec3, RefBase>;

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
    else
        return Value(v);
}

}  // namespace engine
