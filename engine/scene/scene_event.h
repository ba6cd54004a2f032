#pragma once
// A scene event: bound calls set in the scene data (an operation of a component, by name, with
// fixed arguments) plus listeners added by code. Raising it calls the bound calls in order,
// then the listeners in the order they were added. Main thread only.
//
// Copying an event (as template copies do) copies its bound calls, not its code listeners,
// which belong to whoever added them.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/reflect/value.h"
#include "engine/scene/component.h"

namespace engine {

struct BoundCall {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    std::vector<Value> arguments;
};

/// Makes a bound call, checking the operation exists and takes that many arguments.
/// Throws std::invalid_argument naming the class and operation otherwise.
BoundCall BindCall(Component& target, std::string_view operation, std::vector<Value> arguments);

/// Reads one bound call as scene data writes it:
///   {"target": <object id>, "component": "GarageRoom", "operation": "EnterNewCar",
///    "arguments": [...]}
/// "component" may be left out when the target object has one component with that operation.
/// Throws DataError.
BoundCall ReadBoundCall(const Json& data, DataReader& reader);
Json WriteBoundCall(const BoundCall& call, DataWriter& writer);
/// The arguments `arguments` (null: none) for `operation` of `target`, checked against the
/// operation's number and kinds; `method` is set to the operation. Throws DataError at
/// "/operation" or "/arguments/i".
std::vector<Value> ReadCallArguments(const Component& target, std::string_view operation,
                                     const Json* arguments, DataReader& reader,
                                     const MethodInfo*& method);
/// A fixed argument as data writes it.
Json ValueToJson(const Value& value, DataWriter& writer);

using ListenerId = std::uint64_t;

template <class... Args>
class SceneEvent {
public:
    SceneEvent() = default;
    SceneEvent(const SceneEvent& other) : boundCalls_(other.boundCalls_) {}
    SceneEvent& operator=(const SceneEvent& other) {
        boundCalls_ = other.boundCalls_;
        return *this;
    }

    void AddBoundCall(BoundCall call) { boundCalls_.push_back(std::move(call)); }
    const std::vector<BoundCall>& boundCalls() const { return boundCalls_; }

    ListenerId AddListener(std::function<void(Args...)> listener) {
        listeners_.push_back({++nextId_, std::move(listener)});
        return nextId_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }

    /// Calls every bound call whose target still exists, then every listener. Listeners added
    /// or removed while it runs take effect from the next raise.
    void Invoke(Args... args) const {
        const auto calls = boundCalls_;
        for (const BoundCall& call : calls)
            if (Component* target = call.target.get()) call.method->invoke(*target, call.arguments);
        const auto listeners = listeners_;
        for (const auto& listener : listeners) listener.second(args...);
    }

    /// Lets template copies remap the targets of bound calls.
    void VisitRefs(const RefVisitor& visit) {
        for (BoundCall& call : boundCalls_) {
            visit(call.target);
            for (Value& argument : call.arguments)
                if (auto* ref = std::get_if<RefBase>(&argument)) visit(*ref);
        }
    }

private:
    std::vector<BoundCall> boundCalls_;
    std::vector<std::pair<ListenerId, std::function<void(Args...)>>> listeners_;
    ListenerId nextId_ = 0;
};

/// A scene event in data: the list of its bound calls.
template <class... Args>
struct JsonCodec<SceneEvent<Args...>> {
    static void Read(const Json& j, SceneEvent<Args...>& event, DataReader& reader) {
        if (!j.is_array()) throw DataError("", "expected a list of bound calls");
        std::vector<BoundCall> calls;
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                calls.push_back(ReadBoundCall(j[i], reader));
            } catch (const DataError& e) {
                throw e.Under(std::to_string(i));
            }
        }
        SceneEvent<Args...> made;
        for (BoundCall& call : calls) made.AddBoundCall(std::move(call));
        event = made;
    }
    static Json Write(const SceneEvent<Args...>& event, DataWriter& writer) {
        Json out = Json::array();
        for (const BoundCall& call : event.boundCalls())
            out.push_back(WriteBoundCall(call, writer));
        return out;
    }
    static Json Describe() { return "event"; }
};

}  // namespace engine
