/*
 * Keeps the table of component classes and answers lookups by name. Add takes ownership of each
 * TypeInfo and indexes it by name; Find reads that index, while Describe walks the owned list to
 * build a JSON reference. The helpers at the end supply the class names and number texts used when
 * types are registered and range errors are worded.
 */
#include "engine/reflect/type_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/scene/component.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // Fields are scanned in registration order, so with duplicate names the first one wins.
    for (const FieldInfo& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const MethodInfo& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

std::unique_ptr<Component> TypeInfo::Create() const {
    if (!factory_) throw std::logic_error(name_ + " cannot be created without arguments");
    return factory_();
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    if (!it->second)
        throw std::logic_error("more than one component class is named " + std::string(name) +
                               " (in different namespaces); give one its own kTypeName");
    return it->second;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
    const TypeInfo& ref = *type;
    // The index holds raw pointers; they stay valid as types_ grows because each TypeInfo has its
    // own heap allocation.
    auto [it, inserted] = byName_.emplace(ref.name(), &ref);
    // A repeated name nulls the entry, which Find reports as ambiguous; both classes stay in
    // types_.
    if (!inserted) it->second = nullptr;
    types_.push_back(std::move(type));
    return ref;
}

Json TypeRegistry::Describe() const {
    std::vector<const TypeInfo*> sorted;
    for (const auto& type : types_) sorted.push_back(type.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name() < b->name(); });
    Json out = Json::array();
    for (const TypeInfo* type : sorted) {
        Json fields = Json::array();
        for (const FieldInfo& f : type->fields()) {
            Json entry{{"name", f.name}, {"kind", f.describe ? f.describe() : Json("code only")}};
            if (f.required) entry["required"] = true;
            fields.push_back(std::move(entry));
        }
        Json operations = Json::array();
        for (const MethodInfo& m : type->methods())
            operations.push_back(
                Json{{"name", m.name},
                     {"arguments", m.describeArguments ? m.describeArguments() : Json::array()}});
        out.push_back(Json{{"name", type->name()}, {"fields", fields}, {"operations", operations}});
    }
    return out;
}

namespace detail {

std::string FormatNumber(double value) {
    // Whole numbers without a trailing ".0", so messages read "from 0 to 31".
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return std::to_string(static_cast<long long>(value));
    // Reached by fractions (2.5 gives "2.5"), magnitudes from 1e15 up, and NaN or infinity, which
    // dump as "null".
    return Json(value).dump();
}

std::string UnqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, and name already holds a copy; freeing null is
    // harmless.
    std::free(demangled);
    // "game::deform::MeshDeformer" -> "MeshDeformer"; template arguments are kept whole.
    const std::size_t open = name.find('<');
    // Searching back from '<' skips qualifiers inside template arguments: "game::Box<game::Item>"
    // gives "Box<game::Item>". Without a '<', open is npos and the whole name is searched.
    const std::size_t colon = name.rfind("::", open);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace detail
}  // namespace engine
