#pragma once
// The registry of component classes: for each, a name, a factory, its fields and its public
// operations by name. One table serves the scene loader (field values from data), template
// copies (which fields to copy, which references to remap), scene events and delayed calls.
//
// A class takes part by declaring, optionally,
//     static void Reflect(auto& r) { Base::Reflect(r); r.Field("price", &Self::price);
//                                    r.Field("stage", &Self::stage).ReadOnly();
//                                    r.Field("lot", &Self::lot).Required();
//                                    r.Method("Delete", &Self::Delete); }
// A class without Reflect is registered with no fields and no operations. Registration
// happens on first use (TypeOf<T>()); main thread only.

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/reflect/json_codec.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/value.h"

namespace engine {

class Component;

/// Calls `visit` on every reference held (directly, in a vector, or inside a type with
/// VisitRefs) by a field value.
using RefVisitor = std::function<void(RefBase&)>;

struct FieldInfo {
    std::string name;
    /// Copies this field from one component of the class to another (template copies).
    std::function<void(const Component& from, Component& to)> copy;
    /// Visits the references the field holds; empty when it holds none.
    std::function<void(Component&, const RefVisitor&)> visitRefs;
    /// Reads and writes the field as a Value; empty for kinds a Value cannot carry.
    std::function<Value(const Component&)> get;
    std::function<void(Component&, const Value&)> set;  ///< throws std::invalid_argument
    /// Reads and writes the field as scene data; empty for kinds data cannot name.
    /// `read` throws DataError (its pointer below the field's own place).
    std::function<void(Component&, const Json&, DataReader&)> read;
    std::function<Json(const Component&, DataWriter&)> write;
    /// The kind as the designer's type list shows it ("int", {"list": "vec3"}, ...).
    std::function<Json()> describe;
    /// State the game sets while playing: dumped and copied by templates, but scene files and
    /// play scripts may not set it.
    bool readOnly = false;
    /// A reference the component cannot work without: a scene or template file that leaves it
    /// out or null is refused (components added by code are not checked).
    bool required = false;
};

struct MethodInfo {
    std::string name;
    std::size_t arity = 0;
    /// Calls the operation; throws std::invalid_argument when the arguments do not fit.
    std::function<void(Component&, std::span<const Value>)> invoke;
    /// Reads argument `index` from scene data or a play script; throws DataError.
    std::function<Value(std::size_t index, const Json&, DataReader&)> readArgument;
    /// The kinds of the arguments, for the designer's type list.
    std::function<Json()> describeArguments;
};

class TypeInfo {
public:
    explicit TypeInfo(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<MethodInfo>& methods() const { return methods_; }
    /// A new, default-constructed component of this class; throws std::logic_error for a
    /// class that cannot be default-constructed.
    std::unique_ptr<Component> Create() const;
    void SetFactory(std::function<std::unique_ptr<Component>()> factory) {
        factory_ = std::move(factory);
    }

private:
    template <class T>
    friend class TypeBuilder;

    std::string name_;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

/// Looks classes up by name, for scene data.
class TypeRegistry {
public:
    static TypeRegistry& Instance();
    /// The class registered under `name`, or nullptr. Throws std::logic_error when two classes
    /// (in different namespaces) share the name, since data could not tell them apart; a class
    /// registered later can thus turn a name that was found into an error.
    const TypeInfo* Find(std::string_view name) const;
    /// Takes ownership.
    const TypeInfo& Add(std::unique_ptr<TypeInfo> type);
    /// Every registered class, in registration order.
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    /// The designer's reference: each class with its fields (name, kind; {"readOnly": kind}
    /// and "required": true as marked) and operations (name, argument kinds), by class name.
    Json Describe() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;  // nullptr: ambiguous name
};

namespace detail {

std::string UnqualifiedTypeName(const std::type_info& type);
std::string FormatNumber(double value);

template <class T>
struct VectorElement {
    using type = void;
};
template <class T, class A>
struct VectorElement<std::vector<T, A>> {
    using type = T;
};

template <class T>
constexpr bool HoldsRefs() {
    if constexpr (IsRef<T>::value || std::is_same_v<T, RefBase>)
        return true;
    else if constexpr (requires(T & t, const RefVisitor& v) { t.VisitRefs(v); })
        return true;
    else if constexpr (!std::is_void_v<typename VectorElement<T>::type>)
        return HoldsRefs<typename VectorElement<T>::type>();
    else
        return false;
}

template <class T>
void VisitRefs(T& value, const RefVisitor& visit) {
    if constexpr (IsRef<T>::value || std::is_same_v<T, RefBase>)
        visit(value);
    else if constexpr (requires { value.VisitRefs(visit); })
        value.VisitRefs(visit);
    else if constexpr (!std::is_void_v<typename VectorElement<T>::type>)
        for (auto& element : value) VisitRefs(element, visit);
}

template <class Arg>
using Stored = std::remove_cvref_t<Arg>;

}  // namespace detail

using detail::FormatNumber;

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Registers a field. Member pointers of a base class are accepted.
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, M C::*member) {
        FieldInfo field;
        field.name = std::move(name);
        field.copy = [member](const Component& from, Component& to) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        if constexpr (detail::HoldsRefs<M>())
            field.visitRefs = [member](Component& c, const RefVisitor& visit) {
                detail::VisitRefs(static_cast<T&>(c).*member, visit);
            };
        if constexpr (kIsValueType<M>) {
            field.get = [member](const Component& c) {
                return ToValue(static_cast<const T&>(c).*member);
            };
            field.set = [member](Component& c, const Value& v) {
                static_cast<T&>(c).*member = FromValue<M>(v);
            };
        }
        if constexpr (HasJsonCodec<M>) {
            field.read = [member](Component& c, const Json& j, DataReader& r) {
                JsonCodec<M>::Read(j, static_cast<T&>(c).*member, r);
            };
            field.write = [member](const Component& c, DataWriter& w) {
                return JsonCodec<M>::Write(static_cast<const T&>(c).*member, w);
            };
            field.describe = [] { return JsonCodec<M>::Describe(); };
        }
        info_.fields_.push_back(std::move(field));
        return *this;
    }

    /// Registers a read-only property: shown by dumps and the designer's type list, never set
    /// from data nor copied by templates (it is worked out from the component's state).
    template <class R, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Property(std::string name,
                                                           R (C::*getter)() const) {
        using V = std::remove_cvref_t<R>;
        FieldInfo field;
        field.name = std::move(name);
        field.copy = [](const Component&, Component&) {};
        field.readOnly = true;
        if constexpr (kIsValueType<V>)
            field.get = [getter](const Component& c) {
                return ToValue((static_cast<const T&>(c).*getter)());
            };
        if constexpr (HasJsonCodec<V>) {
            field.write = [getter](const Component& c, DataWriter& w) {
                return JsonCodec<V>::Write((static_cast<const T&>(c).*getter)(), w);
            };
            field.describe = [] { return Json{{"readOnly", JsonCodec<V>::Describe()}}; };
        }
        info_.fields_.push_back(std::move(field));
        return *this;
    }

    /// Makes the field registered last read-only: state the code keeps, shown by dumps and
    /// copied by templates as before, refused when a scene file or play script sets it.
    TypeBuilder& ReadOnly() {
        FieldInfo& field = info_.fields_.back();
        field.readOnly = true;
        if (field.describe)
            field.describe = [describe = field.describe] { return Json{{"readOnly", describe()}}; };
        return *this;
    }

    /// Makes the reference field registered last required: every scene or template file that
    /// adds the component must point it at something.
    TypeBuilder& Required() {
        FieldInfo& field = info_.fields_.back();
        if (!field.visitRefs)
            throw std::logic_error("only a reference field can be required (" + info_.name() + "." +
                                   field.name + ")");
        field.required = true;
        return *this;
    }

    /// Limits the number field registered last to [min, max] when data sets it (scene files,
    /// play scripts); code may still set anything.
    TypeBuilder& Range(double min, double max) {
        FieldInfo& field = info_.fields_.back();
        if (field.read)
            field.read = [read = field.read, min, max](Component& c, const Json& j, DataReader& r) {
                if (j.is_number() && (j.get<double>() < min || j.get<double>() > max))
                    throw DataError("", "expected a number from " + FormatNumber(min) + " to " +
                                            FormatNumber(max));
                read(c, j, r);
            };
        return *this;
    }

    /// Registers a public operation whose arguments are Value kinds.
    template <class R, class C, class... Args>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, R (C::*fn)(Args...)) {
        return AddMethod<Args...>(std::move(name), [fn](T& target, auto&&... args) {
            (target.*fn)(std::forward<decltype(args)>(args)...);
        });
    }
    template <class R, class C, class... Args>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name,
                                                         R (C::*fn)(Args...) const) {
        return AddMethod<Args...>(std::move(name), [fn](T& target, auto&&... args) {
            (target.*fn)(std::forward<decltype(args)>(args)...);
        });
    }

private:
    template <class... Args, class F>
    TypeBuilder& AddMethod(std::string name, F call) {
        static_assert((kIsArgumentType<detail::Stored<Args>> && ...),
                      "operation arguments must be copyable");
        static_assert((HasJsonCodec<detail::Stored<Args>> && ...),
                      "operation arguments must be kinds that data can write");
        MethodInfo method;
        method.name = name;
        method.arity = sizeof...(Args);
        method.invoke = [call, name](Component& c, std::span<const Value> args) {
            if (args.size() != sizeof...(Args))
                throw std::invalid_argument(name + " takes " + std::to_string(sizeof...(Args)) +
                                            " argument(s), got " + std::to_string(args.size()));
            Call<Args...>(static_cast<T&>(c), call, args, std::index_sequence_for<Args...>{});
        };
        method.readArgument = [](std::size_t index, const Json& j, DataReader& r) {
            return ReadArgument<Args...>(index, j, r, std::index_sequence_for<Args...>{});
        };
        method.describeArguments = [] {
            Json kinds = Json::array();
            (kinds.push_back(JsonCodec<detail::Stored<Args>>::Describe()), ...);
            return kinds;
        };
        info_.methods_.push_back(std::move(method));
        return *this;
    }

    template <class... Args, std::size_t... I>
    static Value ReadArgument(std::size_t index, const Json& j, DataReader& r,
                              std::index_sequence<I...>) {
        Value out;
        bool found = false;
        ((index == I ? (out = ReadOne<detail::Stored<Args>>(j, r), found = true) : false), ...);
        if (!found) throw DataError("", "no argument " + std::to_string(index));
        return out;
    }
    template <class A>
    static Value ReadOne(const Json& j, DataReader& r) {
        A value{};
        JsonCodec<A>::Read(j, value, r);
        if constexpr (kIsValueType<A>)
            return ToValue(value);
        else
            return Value(
                BoxedValue{std::make_shared<const std::any>(value),
                           [value](DataWriter& w) { return JsonCodec<A>::Write(value, w); }});
    }

    template <class... Args, class F, std::size_t... I>
    static void Call(T& target, const F& call, [[maybe_unused]] std::span<const Value> args,
                     std::index_sequence<I...>) {
        call(target, FromValue<detail::Stored<Args>>(args[I])...);
    }

    TypeInfo& info_;
};

// Declared, with the way to compile it once per class, in type_of.h.
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        std::string name;
        if constexpr (requires { T::kTypeName; })
            name = T::kTypeName;
        else
            name = detail::UnqualifiedTypeName(typeid(T));
        auto type = std::make_unique<TypeInfo>(std::move(name));
        TypeInfo& ref = *type;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            ref.SetFactory([] { return std::unique_ptr<Component>(std::make_unique<T>()); });
        if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
            TypeBuilder<T> builder(ref);
            T::Reflect(builder);
        }
        return TypeRegistry::Instance().Add(std::move(type));
    }();
    return info;
}

}  // namespace engine
