#pragma once
// A line of text (or a few, split at '\n'), centred in its element's rectangle, in the
// interface's TTF font, with an optional icon: a square sprite at the rectangle's left end,
// the text then centred in what is left of it (alone, the icon sits in the middle). Main
// thread only.

#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/type_of.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite_codec.h"
#include "engine/ui/ui_element.h"

namespace engine {

/// Where a label's icon and text go in its rectangle `rect`.
struct UiLabelParts {
    std::optional<UiRect> icon;  ///< none without an icon
    UiRect text;
};
/// The icon a square as tall as the rectangle less a margin (never wider than it), at the left
/// end with the same margin, the text in the rest; an icon without text in the middle.
UiLabelParts SplitLabel(const UiRect& rect, bool hasIcon, bool hasText);

class UiLabel : public UiElement {
public:
    std::string text;
    /// rgba, 0..1.
    glm::vec4 color{1.0f};
    /// Height of a line, reference pixels (scaled with the element).
    float fontSize = 32.0f;
    /// A dark plate behind the text, rgba; alpha 0 for none.
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Drawn beside the text; none for text alone.
    std::shared_ptr<Texture> icon;
    /// Multiplies the icon, rgba 0..1.
    glm::vec4 iconColor{1.0f};

    /// The text's height on screen now, pixels.
    float PixelFontSize() const;
    /// For dumps: the icon's rectangle on screen now as [x, y, width, height] pixels, empty
    /// when there is no icon or the label is not shown.
    std::vector<float> iconRect() const;

    static void Reflect(auto& r) {
        UiElement::Reflect(r);
        r.Field("text", &UiLabel::text);
        r.Field("color", &UiLabel::color);
        r.Field("fontSize", &UiLabel::fontSize).Range(1.0, 512.0);
        r.Field("backgroundColor", &UiLabel::backgroundColor);
        r.Field("icon", &UiLabel::icon);
        r.Field("iconColor", &UiLabel::iconColor);
        r.Property("iconRect", &UiLabel::iconRect);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::UiLabel);
