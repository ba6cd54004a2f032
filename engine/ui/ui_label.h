#pragma once
// A line of text (or a few, split at '\n'), centred in its element's rectangle, in the
// interface's TTF font. Main thread only.

#include <glm/vec4.hpp>
#include <string>

#include "engine/reflect/type_of.h"
#include "engine/ui/ui_element.h"

namespace engine {

class UiLabel : public UiElement {
public:
    std::string text;
    /// rgba, 0..1.
    glm::vec4 color{1.0f};
    /// Height of a line, reference pixels (scaled with the element).
    float fontSize = 32.0f;
    /// A dark plate behind the text, rgba; alpha 0 for none.
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// The text's height on screen now, pixels.
    float PixelFontSize() const;

    static void Reflect(auto& r) {
        UiElement::Reflect(r);
        r.Field("text", &UiLabel::text);
        r.Field("color", &UiLabel::color);
        r.Field("fontSize", &UiLabel::fontSize).Range(1.0, 512.0);
        r.Field("backgroundColor", &UiLabel::backgroundColor);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::UiLabel);
