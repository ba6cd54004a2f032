#include "engine/ui/offscreen_indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui_screen.h"

namespace engine {

IndicatorPlacement PlaceIndicator(const Camera& camera, const glm::vec3& world, glm::vec2 screen,
                                  float margin) {
    IndicatorPlacement out;
    const glm::vec3 at = camera.WorldToScreenPoint(world, glm::ivec2(screen));
    const bool inFront = at.z > camera.nearClipPlane;
    const glm::vec2 p(at);
    if (inFront && p.x >= 0.0f && p.y >= 0.0f && p.x <= screen.x && p.y <= screen.y) {
        out.onScreen = true;
        out.position = p;
        return out;
    }
    // The direction in the camera's own axes, so a target behind the camera points the way the
    // player must turn (projected points behind the camera come out mirrored).
    const Transform& eye = camera.transform();
    const glm::vec3 toTarget = world - eye.position();
    // Negated because pixel y grows downward while the camera's up axis points up.
    glm::vec2 d(glm::dot(toTarget, eye.right()), -glm::dot(toTarget, eye.up()));
    if (inFront) d = p - screen * 0.5f;
    const float length = std::hypot(d.x, d.y);
    // A target straight behind gives no sideways direction, so the arrow points down.
    out.direction = length > 1e-6f ? d / length : glm::vec2(0.0f, 1.0f);
    // Clamped at zero so that a margin over half the screen cannot flip the arrow to the opposite
    // side.
    const glm::vec2 half = glm::max(screen * 0.5f - glm::vec2(margin), glm::vec2(0.0f));
    // Distance along the direction to the nearer inset edge. On 1920x1080 with margin 48, half is
    // (912, 492); direction (0.6, 0.8) gives min(1520, 615) = 615, so the arrow lands at (1329,
    // 1032). An axis with almost no movement gets 1e30 and loses the min.
    const float reach =
        std::min(std::abs(out.direction.x) > 1e-6f ? half.x / std::abs(out.direction.x) : 1e30f,
                 std::abs(out.direction.y) > 1e-6f ? half.y / std::abs(out.direction.y) : 1e30f);
    out.position = screen * 0.5f + out.direction * reach;
    return out;
}

std::optional<IndicatorPlacement> OffscreenIndicator::Placement() const {
    if (!isActiveAndEnabled()) return std::nullopt;
    // Only one step of giving way: two indicators giving way to each other both stay drawn.
    if (const OffscreenIndicator* other = givesWayTo.get();
        other && other != this && other->isActiveAndEnabled() && other->givesWayTo.get() != this)
        return std::nullopt;
    const UiScreen& screen = UiScreen::Of(scene());
    const float scale = screen.scale();
    const Camera* camera = Camera::FindMain(scene());
    if (!camera || scale <= 0.0f) return std::nullopt;
    return PlaceIndicator(*camera, transform().position() + worldOffset, screen.size,
                          edgeMargin * scale);
}

bool OffscreenIndicator::targetOnScreen() const {
    const auto placement = Placement();
    return placement && placement->onScreen;
}

}  // namespace engine
