#pragma once
// The one error every loader of outside data throws (scenes, templates, data assets, glTF
// models, images): the file, the place in it and what is wrong, in words a level designer
// understands. what() reads "FILE: PLACE: MESSAGE" (no place: "FILE: MESSAGE").

#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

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
        return place.empty() ? file + ": " + message : file + ": " + place + ": " + message;
    }

    std::string file_;
    std::string place_;
    std::string message_;
};

}  // namespace engine
