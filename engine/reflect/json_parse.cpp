#include "engine/reflect/json_parse.h"

namespace engine::json_parse_detail {

JsonTextError TooDeep(std::string_view text) {
    // The parser got this far without a fault, so it agrees with this scan on every string and
    // bracket before the one that went too deep.
    int depth = 0;
    bool inString = false, escaped = false;
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return JsonTextError("nests arrays and objects deeper than " +
                                         std::to_string(kMaxJsonDepth) + " levels (at line " +
                                         std::to_string(line) + ", column " +
                                         std::to_string(column) + ")",
                                     i + 1, true);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return JsonTextError(
        "nests arrays and objects deeper than " + std::to_string(kMaxJsonDepth) + " levels",
        text.size(), true);
}

JsonTextError Syntax(const std::exception& e, std::size_t byte) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> the rest.
    std::string message = e.what();
    const std::size_t bracket = message.find("] ");
    if (bracket != std::string::npos) message = message.substr(bracket + 2);
    return JsonTextError(std::move(message), byte, false);
}

}  // namespace engine::json_parse_detail
