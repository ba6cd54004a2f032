/*
 * Scales the font height by the scene's screen, giving 0 while its size is unknown.
 */
#include "engine/ui/ui_label.h"

#include "engine/ui/ui_screen.h"

namespace engine {

float UiLabel::PixelFontSize() const { return fontSize * UiScreen::Of(scene()).scale(); }

}  // namespace engine
