/*
 * Keeps the overlay's lines in one vector searched from the front: Set overwrites a matching key
 * where it stands, so the line keeps its position, and appends when no key matches.
 */
#include "engine/app/overlay_lines.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

OverlayLines& OverlayLines::Of(Scene& scene) {
    if (OverlayLines* lines = scene.GetSystem<OverlayLines>()) return *lines;
    return scene.AddSystem<OverlayLines>();
}

void OverlayLines::Set(std::string_view key, std::string text) {
    for (auto& [k, t] : lines_)
        if (k == key) {
            t = std::move(text);
            return;
        }
    lines_.emplace_back(std::string(key), std::move(text));
}

void OverlayLines::Remove(std::string_view key) {
    std::erase_if(lines_, [key](const auto& line) { return line.first == key; });
}

}  // namespace engine
