/*
 * Finds or adds the scene's screen and blends its width and height ratios into one scale.
 */
#include "engine/ui/ui_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"

namespace engine {

UiScreen& UiScreen::Of(Scene& scene) {
    if (UiScreen* screen = scene.GetSystem<UiScreen>()) return *screen;
    return scene.AddSystem<UiScreen>();
}

float UiScreen::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    // Written as a negation so that NaN also gives 0.
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f))
        return 0.0f;
    const float t = std::clamp(std::isfinite(match) ? match : 0.5f, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // 1280 x 1440 against 1280 x 720 at match 0.5: logs 0 and 1 blend to 0.5, a scale of about
    // 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * t);
}

}  // namespace engine
