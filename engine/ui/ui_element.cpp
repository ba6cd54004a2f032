/*
 * Turns an element's anchor or world position into a pixel rectangle and a content scale, worked
 * out anew on each call from the scene's UiScreen and main camera. Placement picks the path:
 * screen elements go through LayoutScreenRect, world ones through the camera's projection and
 * WorldDistanceScale. ScreenRect and screenRect only narrow its result. The rectangle follows
 * UiScreen's size, which UiDrawer::Draw sets before it asks for placements.
 */
#include "engine/ui/ui_element.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_screen.h"

namespace engine {

glm::vec2 AnchorFraction(UiAnchor anchor) {
    const int i = static_cast<int>(anchor);
    if (i < 0 || i > static_cast<int>(UiAnchor::BottomRight)) return {0.5f, 0.5f};
    // Relies on UiAnchor listing a 3 by 3 grid row by row: BottomLeft is 6, so column 0 and row 2
    // give (0, 1).
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

UiRect LayoutScreenRect(UiAnchor anchor, glm::vec2 offset, glm::vec2 size, glm::vec2 screen,
                        float scale) {
    const glm::vec2 fraction = AnchorFraction(anchor);
    const glm::vec2 pixels = size * scale;
    // Taking off the same fraction of the size keeps the element inside: TopRight, offset (-20,
    // 20), size 200 x 60 at scale 1 on 1920 x 1080 starts at (1700, 20).
    return {fraction * screen + offset * scale - fraction * pixels, pixels};
}

float WorldDistanceScale(float distance, float referenceDistance, float minScale, float maxScale) {
    if (!std::isfinite(referenceDistance) || !(referenceDistance > 0.0f)) return 1.0f;
    float s = distance > 0.0f ? referenceDistance / distance : INFINITY;
    if (std::isfinite(minScale)) s = std::max(s, minScale);
    if (std::isfinite(maxScale)) s = std::min(s, maxScale);
    // Still infinite when distance is 0 or less and maxScale is not finite.
    return std::isfinite(s) ? s : 1.0f;
}

std::optional<UiPlacement> UiElement::Placement() const {
    if (!isActiveAndEnabled()) return std::nullopt;
    const UiScreen& screen = UiScreen::Of(scene());
    const float scale = screen.scale();
    if (scale <= 0.0f) return std::nullopt;
    if (space == UiSpace::Screen) {
        if (portrait && screen.size.y > screen.size.x)
            return UiPlacement{LayoutScreenRect(portrait->anchor, portrait->offset, portrait->size,
                                                screen.size, scale),
                               scale};
        return UiPlacement{LayoutScreenRect(anchor, offset, size, screen.size, scale), scale};
    }
    const Camera* camera = Camera::FindMain(scene());
    if (!camera) return std::nullopt;
    const glm::vec3 at =
        camera->WorldToScreenPoint(transform().position() + worldOffset, glm::ivec2(screen.size));
    // Negated so that a NaN depth is hidden too.
    if (!(at.z > camera->nearClipPlane)) return std::nullopt;
    const float s = scale * WorldDistanceScale(at.z, referenceDistance, minScale, maxScale);
    const glm::vec2 pixels = size * s;
    // The offset shrinks with the size, so elements around one point keep their arrangement at any
    // distance.
    return UiPlacement{UiRect{glm::vec2(at) + offset * s - pixels * 0.5f, pixels}, s};
}

std::optional<UiRect> UiElement::ScreenRect() const {
    const std::optional<UiPlacement> placement = Placement();
    if (!placement) return std::nullopt;
    return placement->rect;
}

std::vector<float> UiElement::screenRect() const {
    const std::optional<UiRect> rect = ScreenRect();
    if (!rect) return {};
    return {rect->min.x, rect->min.y, rect->size.x, rect->size.y};
}

}  // namespace engine
