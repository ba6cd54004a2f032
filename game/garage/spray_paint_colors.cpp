/*
 * Turns the selected colour into a play call on at most one effect, skipping an unset one.
 */
#include "game/garage/spray_paint_colors.h"

namespace garage {

void SprayPaintColors::StartPaint() {
    engine::ParticleSystem* effect = nullptr;
    if (selectedColor == PaintColor::Red) effect = paintRed.get();
    if (selectedColor == PaintColor::Yellow) effect = paintYellow.get();
    if (selectedColor == PaintColor::Blue) effect = paintBlue.get();
    if (effect) effect->Play();
}

void SprayPaintColors::EndPaint() {
    // The colour may have changed since StartPaint, so stopping only the selected effect could
    // leave another running.
    for (const auto& effect : {paintRed, paintYellow, paintBlue})
        if (engine::ParticleSystem* e = effect.get()) e->Stop();
}

}  // namespace garage
