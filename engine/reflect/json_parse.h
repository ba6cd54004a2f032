#pragma once
// JSON text from outside (scenes, templates, data assets, materials, glTF, play scripts) parsed
// with a bound on how deeply arrays and objects nest. nlohmann's values copy and destroy
// themselves recursively, so a file nested a few thousand levels deep would overflow the stack
// long after it parsed; it is refused while parsing, before anything that deep is built.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// Deepest nesting of arrays and objects in any JSON file the game reads: room for a scene's
/// 128 nested objects (two levels each, the object and its "children" list) and their fields.
inline constexpr int kMaxJsonDepth = 512;

/// Text that is not JSON the game takes: a syntax error, a number too large, or nesting deeper
/// than kMaxJsonDepth. what() is nlohmann's words without its "[json.exception...]" prefix, or
/// for nesting "nests arrays and objects deeper than 512 levels (at line L, column C)".
class JsonTextError : public std::runtime_error {
public:
    JsonTextError(std::string message, std::size_t byte, bool tooDeep)
        : std::runtime_error(std::move(message)), byte_(byte), tooDeep_(tooDeep) {}

    /// Count of bytes read when it went wrong (the whole text for a number too large).
    std::size_t byte() const { return byte_; }
    bool tooDeep() const { return tooDeep_; }

private:
    std::size_t byte_;
    bool tooDeep_;
};

namespace json_parse_detail {
// The error for the first bracket of `text` nested deeper than the bound.
JsonTextError TooDeep(std::string_view text);
JsonTextError Syntax(const std::exception& e, std::size_t byte);
}  // namespace json_parse_detail

/// Parses `text` (comments not allowed) into a Json or nlohmann::json. Throws JsonTextError.
template <class J>
J ParseJsonBounded(std::string_view text) {
    // nlohmann reports the depth of the container being opened as the count of those around it.
    typename J::parser_callback_t bound = [&text](int depth, typename J::parse_event_t event, J&) {
        if ((event == J::parse_event_t::object_start || event == J::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw json_parse_detail::TooDeep(text);
        return true;
    };
    try {
        return J::parse(text, bound, true, false);
    } catch (const typename J::parse_error& e) {
        throw json_parse_detail::Syntax(e, e.byte);
    } catch (const typename J::exception& e) {
        // A number too large for a double comes as out_of_range: bad JSON all the same.
        throw json_parse_detail::Syntax(e, text.size());
    }
}

}  // namespace engine
