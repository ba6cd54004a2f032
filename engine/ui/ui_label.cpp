/*
 * Divides a label's rectangle between icon and text, and gives the font size and the icon's place
 * in screen pixels.
 */
#include "engine/ui/ui_label.h"

#include <algorithm>

#include "engine/ui/ui_screen.h"

namespace engine {

UiLabelParts SplitLabel(const UiRect& rect, bool hasIcon, bool hasText) {
    if (!hasIcon) return {std::nullopt, rect};
    const float margin = 0.12f * rect.size.y;
    const float side = std::max(0.0f, std::min(rect.size.y - 2.0f * margin, rect.size.x));
    if (!hasText) return {UiRect{rect.center() - glm::vec2(side * 0.5f), glm::vec2(side)}, rect};
    const UiRect icon{{rect.min.x + margin, rect.center().y - side * 0.5f}, glm::vec2(side)};
    // In a 20 x 50 rectangle the margin is 6 and the side 20, so the icon ends at 26; the clamp
    // leaves the text a width of 0, not -6.
    const float textLeft = std::min(icon.max().x, rect.max().x);
    return {icon, UiRect{{textLeft, rect.min.y}, {rect.max().x - textLeft, rect.size.y}}};
}

float UiLabel::PixelFontSize() const { return fontSize * UiScreen::Of(scene()).scale(); }

std::vector<float> UiLabel::iconRect() const {
    if (!icon) return {};
    const std::optional<UiRect> rect = ScreenRect();
    if (!rect) return {};
    // Passing true always yields an icon, hence no check.
    const std::optional<UiRect> at = SplitLabel(*rect, true, !text.empty()).icon;
    return {at->min.x, at->min.y, at->size.x, at->size.y};
}

}  // namespace engine
