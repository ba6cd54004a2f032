#include "engine/scene/scene_event.h"

#include <stdexcept>

namespace engine {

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

}  // namespace engine
