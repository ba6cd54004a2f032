/*
 * Escapes one key so it can stand as a single JSON pointer step.
 */
#include "engine/reflect/json_codec.h"

namespace engine {

std::string DataError::EscapePointer(std::string_view step) {
    std::string out;
    out.reserve(step.size());
    for (char c : step) {
        // One pass never re-escapes its own output: "a/~b" becomes "a~1~0b".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace engine
