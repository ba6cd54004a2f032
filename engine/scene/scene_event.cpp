/*
 * Makes the bound calls of scene events from code or from JSON, writes them back, and refuses an
 * event raised inside its own raise. Reading goes from ReadBoundCall, which finds the target, to
 * ReadCallArguments, which finds the operation and converts each argument; WriteBoundCall and
 * ValueToJson go the other way. SceneEvent::Invoke holds an EventRaise while it runs, and these
 * guards share one stack of the events under way. NameOfEvent serves only the warning, searching
 * the scene for the field that holds the calls.
 */
#include "engine/scene/scene_event.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

// SceneEvent::Invoke calls through `method` without a null check, so a missing operation has to
// throw here. Only the number of arguments is compared, not their kinds.
BoundCall BindCall(Component& target, std::string_view operation, std::vector<Value> arguments) {
    const MethodInfo* method = target.type().FindMethod(operation);
    if (!method)
        throw std::invalid_argument(target.type().name() + " has no operation named '" +
                                    std::string(operation) + "'");
    if (method->arity != arguments.size())
        throw std::invalid_argument(target.type().name() + "." + std::string(operation) +
                                    " takes " + std::to_string(method->arity) +
                                    " argument(s), got " + std::to_string(arguments.size()));
    return BoundCall{Ref<Component>(&target), method, std::move(arguments)};
}

namespace detail {
namespace {

// `event` serves only as an identity, compared by address; `calls` is kept so that a later refusal
// can name each link of the chain.
struct EventBeingRaised {
    const void* event;
    const std::vector<BoundCall>* calls;
};

// The events being raised now, outermost first.
std::vector<EventBeingRaised>& EventsBeingRaised() {
    // One stack for every event, whatever its argument types, so a loop through events of
    // different signatures is noticed too. It has no lock.
    static std::vector<EventBeingRaised> raising;
    return raising;
}

// The component and field that hold `calls`: the field whose references lie inside them.
std::string FindEventField(Scene& scene, const std::vector<BoundCall>& calls) {
    // Matches by address: each call's target Ref lies inside the vector's own storage, while Refs
    // among the arguments sit in separate allocations. If a BoundCall took 64 bytes, two calls at
    // 1000 would cover 1000 up to but excluding 1128. A copy of the vector would therefore match
    // no field.
    const auto begin = reinterpret_cast<std::uintptr_t>(calls.data());
    const auto end = begin + calls.size() * sizeof(BoundCall);
    std::vector<GameObject*> stack = scene.roots();
    while (!stack.empty()) {
        GameObject& object = *stack.back();
        stack.pop_back();
        for (const auto& component : object.components())
            for (const FieldInfo& field : component->type().fields()) {
                if (!field.visitRefs) continue;
                bool holds = false;
                field.visitRefs(*component, [&](RefBase& ref) {
                    const auto at = reinterpret_cast<std::uintptr_t>(&ref);
                    // The visitor cannot end the walk early, so a match is accumulated over all
                    // the field's references.
                    holds = holds || (at >= begin && at < end);
                });
                if (holds)
                    return component->type().name() + "." + field.name + " on '" + object.name() +
                           "'";
            }
        for (Transform* child : object.transform().children())
            stack.push_back(&child->gameObject());
    }
    return {};
}

}  // namespace

std::string NameOfEvent(const std::vector<BoundCall>& calls) {
    // The first call with a live target decides the answer, since it supplies the scene to search;
    // later calls are not tried.
    for (const BoundCall& call : calls)
        if (Component* target = call.target.get()) {
            std::string found = FindEventField(target->scene(), calls);
            if (!found.empty()) return found;
            return "calling " + target->type().name() + "." +
                   (call.method ? call.method->name : std::string("?")) + " on '" +
                   target->gameObject().name() + "'";
        }
    return "with no bound calls";
}

// If A raises B and B raises A, the stack is [A, B], `first` is 0 and the warning shows "A -> B ->
// A". An event X outside the loop, as in [X, A, B], gives `first` 1 and is left out of the chain.
EventRaise::EventRaise(const void* event, const std::vector<BoundCall>& calls, bool& warned) {
    std::vector<EventBeingRaised>& raising = EventsBeingRaised();
    std::size_t first = 0;
    while (first < raising.size() && raising[first].event != event) ++first;
    if (first == raising.size()) {
        raising.push_back({event, &calls});
        return;
    }
    // Set before the early return below, because the destructor must not pop an entry that this
    // guard never pushed.
    refused_ = true;
    if (warned) return;
    warned = true;
    std::string chain;
    for (std::size_t i = first; i < raising.size(); ++i)
        chain += NameOfEvent(*raising[i].calls) + " -> ";
    const std::string name = NameOfEvent(calls);
    std::fprintf(stderr,
                 "warning: scene event %s raised again while it is being raised (%s%s); the "
                 "repeat is refused\n",
                 name.c_str(), chain.c_str(), name.c_str());
}

// Guards are locals of nested Invoke calls, so the last entry is this guard's own, also when a
// listener's exception unwinds the raise.
EventRaise::~EventRaise() {
    if (!refused_) EventsBeingRaised().pop_back();
}

}  // namespace detail
}  // namespace engine

namespace engine {
namespace {

const char* const kBoundCallKeys[] = {"target", "component", "operation", "arguments"};

}  // namespace

BoundCall ReadBoundCall(const Json& data, DataReader& reader) {
    if (!data.is_object())
        throw DataError("", "expected a bound call {\"target\", \"operation\", \"arguments\"}");
    // A misspelt key is an error rather than ignored: "argument" for "arguments" would otherwise
    // read as a call without arguments.
    for (auto it = data.begin(); it != data.end(); ++it) {
        bool known = false;
        for (const char* key : kBoundCallKeys) known = known || it.key() == key;
        if (!known)
            throw DataError("/" + DataError::EscapePointer(it.key()),
                            "unknown key \"" + it.key() +
                                "\" (a bound call has target, component, operation, arguments)");
    }
    if (!data.contains("target")) throw DataError("", "the bound call names no target");
    if (!data.contains("operation") || !data["operation"].is_string())
        throw DataError("/operation", "expected the name of an operation");
    const std::string operation = data["operation"].get<std::string>();
    std::string component;
    if (data.contains("component")) {
        if (!data["component"].is_string())
            throw DataError("/component", "expected a component class name");
        component = data["component"].get<std::string>();
    }
    // Any component of that class, or (without a class) any with that operation.
    RefTarget target{component.empty() ? "component with operation " + operation : component,
                     [component, operation](const Object& o) {
                         // With a class given, only its name is compared; whether it has the
                         // operation is checked later, in ReadCallArguments.
                         auto* c = dynamic_cast<const Component*>(&o);
                         if (!c) return false;
                         return component.empty() ? c->type().FindMethod(operation) != nullptr
                                                  : c->type().name() == component;
                     }};
    Object* found = nullptr;
    try {
        found = reader.ResolveRef(data["target"], target);
    } catch (const DataError& e) {
        throw e.Under("target");
    }
    // The cast gives null both for a null reference and for an object that is no component, so one
    // check covers both.
    auto* targetComponent = dynamic_cast<Component*>(found);
    if (!targetComponent) throw DataError("/target", "the bound call's target is none");
    const MethodInfo* method = nullptr;
    std::vector<Value> values = ReadCallArguments(
        *targetComponent, operation, data.contains("arguments") ? &data["arguments"] : nullptr,
        reader, method);
    return BoundCall{Ref<Component>(targetComponent), method, std::move(values)};
}

std::vector<Value> ReadCallArguments(const Component& target, std::string_view operation,
                                     const Json* arguments, DataReader& reader,
                                     const MethodInfo*& method) {
    const std::string name(operation);
    method = target.type().FindMethod(operation);
    if (!method)
        throw DataError("/operation",
                        target.type().name() + " has no operation named \"" + name + "\"");
    // A missing list goes through the same checks as an empty one: fine for an operation of no
    // arguments, otherwise "takes 2 argument(s), got 0".
    const Json none = Json::array();
    const Json& list = arguments ? *arguments : none;
    if (!list.is_array()) throw DataError("/arguments", "expected a list of arguments");
    if (list.size() != method->arity)
        throw DataError("/arguments", target.type().name() + "." + name + " takes " +
                                          std::to_string(method->arity) + " argument(s), got " +
                                          std::to_string(list.size()));
    std::vector<Value> values;
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            values.push_back(method->readArgument(i, list[i], reader));
        } catch (const DataError& e) {
            // Under puts a step in front of the path, so the index goes on first and "arguments"
            // second: a bad second argument is reported under "/arguments/1".
            throw e.Under(std::to_string(i)).Under("arguments");
        }
    }
    return values;
}

// The branch is picked at compile time for each alternative of Value. An empty value, or a boxed
// one without a `write` function, becomes null.
Json ValueToJson(const Value& value, DataWriter& writer) {
    return std::visit(
        [&writer](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, glm::vec3>)
                return JsonCodec<glm::vec3>::Write(v, writer);
            else if constexpr (std::is_same_v<V, RefBase>)
                return writer.NameOf(v.object());
            else if constexpr (std::is_same_v<V, BoxedValue>)
                return v.write ? v.write(writer) : Json(nullptr);
            else if constexpr (std::is_same_v<V, float>)
                return JsonCodec<float>::Write(v, writer);
            else
                return Json(v);
        },
        value);
}

Json WriteBoundCall(const BoundCall& call, DataWriter& writer) {
    // Starts as an array so that a call without arguments is written as [] and not null, which
    // ReadCallArguments would refuse.
    Json arguments = Json::array();
    for (const Value& v : call.arguments) arguments.push_back(ValueToJson(v, writer));
    const Component* target = call.target.get();
    return Json{{"target", writer.NameOf(target)},
                {"component", target ? Json(target->type().name()) : Json(nullptr)},
                {"operation", call.method ? call.method->name : std::string()},
                {"arguments", arguments}};
}

}  // namespace engine
