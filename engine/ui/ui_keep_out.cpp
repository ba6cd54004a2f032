#include "engine/ui/ui_keep_out.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/input/move_input.h"

namespace engine {
namespace {

UiRect InsideScreen(UiRect rect, glm::vec2 screen) {
    // Larger than the screen: its top-left corner stays on it.
    rect.min = glm::max(glm::min(rect.min, screen - rect.size), glm::vec2(0.0f));
    return rect;
}

bool Clear(const UiRect& rect, glm::vec2 screen, std::span<const UiRect> interface) {
    if (InsideScreen(rect, screen).min != rect.min) return false;
    return std::none_of(interface.begin(), interface.end(),
                        [&](const UiRect& other) { return RectsOverlap(rect, other); });
}

}  // namespace

bool RectsOverlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

UiRect JoystickRestRect(glm::vec2 screen) {
    const float radius = JoystickRadius(screen);
    return {JoystickRestCenter(screen) - glm::vec2(radius), glm::vec2(2.0f * radius)};
}

std::optional<UiRect> KeepOutOfInterface(const UiRect& rect, glm::vec2 screen,
                                         std::span<const UiRect> interface, float maxPush) {
    // Its point off the screen: what it marks is not in view, and pulled in it would mislead.
    const glm::vec2 c = rect.center();
    if (c.x < 0.0f || c.y < 0.0f || c.x > screen.x || c.y > screen.y) return std::nullopt;
    const UiRect inside = InsideScreen(rect, screen);
    if (Clear(inside, screen, interface)) return inside;
    // Pushes off each rectangle it overlaps, the four ways; the shortest that clears all wins.
    std::optional<UiRect> best;
    float bestLength = maxPush;
    // Of pushes equally long, the first found wins: left, right, up, down.
    for (const UiRect& other : interface) {
        if (!RectsOverlap(inside, other)) continue;
        const glm::vec2 pushes[] = {
            {other.min.x - inside.max().x, 0.0f},
            {other.max().x - inside.min.x, 0.0f},
            {0.0f, other.min.y - inside.max().y},
            {0.0f, other.max().y - inside.min.y},
        };
        for (const glm::vec2 push : pushes) {
            const float length = glm::length(push);
            if (length > bestLength || (best && length >= bestLength)) continue;
            UiRect moved = inside;
            moved.min += push;
            if (!Clear(moved, screen, interface)) continue;
            best = moved;
            bestLength = length;
        }
    }
    return best;
}

}  // namespace engine
