/*
 * Names a Value's current kind; kNames must follow the order of the variant's alternatives.
 */
#include "engine/reflect/value.h"

namespace engine {

const char* ValueKindName(const Value& value) {
    static constexpr const char* kNames[] = {"none",   "bool", "int", "float",
                                             "string", "vec3", "Ref", "data"};
    return kNames[value.index()];
}

}  // namespace engine
