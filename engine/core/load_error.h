#pragma once
// The one error every loader of outside data throws (scenes, templates, data assets, glTF
// models, images): the file, the place in it and what is wrong, in words a level designer
// understands. what() reads "FILE: PLACE: MESSAGE" (no place: "FILE: MESSAGE").

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// `text` with each NUL written as \u0000, the way the JSON it came from spells it. Messages go
/// out as C strings (what(), printf's %s), which would end at the first NUL of a name or path.
inline std::string PrintableMessage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0')
            out += "\\u0000";
        else
            out += c;
    }
    return out;
}

class LoadError : public std::runtime_error {
public:
    /// `place` is a JSON pointer ("/objects/3/components/0/color"), a glTF index ("accessor 4")
    /// or empty when the fault is the whole file (missing, unreadable, not JSON).
    LoadError(std::string file, std::string place, std::string message)
        : std::runtime_error(Format(file, place, message)),
          file_(std::move(file)),
          place_(std::move(place)),
          message_(std::move(message)) {}

    const std::string& file() const { return file_; }
    const std::string& place() const { return place_; }
    const std::string& message() const { return message_; }

private:
    static std::string Format(const std::string& file, const std::string& place,
                              const std::string& message) {
        return PrintableMessage(place.empty() ? file + ": " + message
                                              : file + ": " + place + ": " + message);
    }

    std::string file_;
    std::string place_;
    std::string message_;
};

}  // namespace engine
