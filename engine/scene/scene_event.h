#pragma once
// A scene event: bound calls set in the scene data (an operation of a component, by name, with
// fixed arguments) plus listeners added by code. Raising it calls the bound calls in order,
// then the listeners in the order they were added. Main thread only.
//
// Copying an event (as template copies do) copies its bound calls, not its code listeners,
// which belong to whoever added them.
//
// An event raised again while it is being raised (a particle system whose OnPlay plays it, two
// players that play each other) is refused: the raise under way goes on, the repeat does
// nothing, and the first refusal of each event is told on stderr with the chain that led back.
// A bound call has fixed arguments, so a repeat would do what the raise under way is doing
// and would again, until the stack ran out; a bounded depth would only play one effect a
// few times over in one frame.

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

namespace detail {

/// Marks an event as being raised for its lifetime, or refuses it (refused()) when the same
/// event is being raised already; the first refusal of each event is warned about (`warned`
/// records it). Main thread only, like the events.
class EventRaise {
public:
    EventRaise(const void* event, const std::vector<BoundCall>& calls, bool& warned);
    ~EventRaise();
    EventRaise(const EventRaise&) = delete;
    EventRaise& operator=(const EventRaise&) = delete;
    bool refused() const { return refused_; }

private:
    bool refused_ = false;
};

/// How warnings name an event: "ParticleSystem.OnPlay on 'Sparks'", found through the scene
/// of its bound calls' targets; one not found there is named by its first live call
/// ("calling ParticleSystem.Play on 'Sparks'"), one without any as "with no bound calls".
std::string NameOfEvent(const std::vector<BoundCall>& calls);

}  // namespace detail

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
    /// or removed while it runs take effect from the next raise. A raise from inside its own
    /// raise does nothing (see above).
    void Invoke(Args... args) const {
        const detail::EventRaise raise(this, boundCalls_, warnedReentry_);
        if (raise.refused()) return;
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
    mutable bool warnedReentry_ = false;  // a copy is a new event and warns on its own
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
